/*
 * Static helpers that switch scenes and load levels. A scene change either happens directly or
 * waits for the loading panel's callback; GoToGameScene stores the chosen level first and then
 * takes the same route. A load that throws a std::exception ends here as a log line and an empty
 * optional, so callers test the result instead of catching.
 */
#include "game/ui/GameConsoleController.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/widgets/ToastQueue.h"
#include "game/ui/UIPopupController.h"

namespace decant {

void GameConsoleController::GoToMenuScene(const std::string& sceneName, bool showLoading, float loadingScreenSpeed) {
  LoadingScript* loading = UIPopupController::LoadPopup();
  if (!showLoading || loading == nullptr) {
    engine::SceneManager::LoadScene(sceneName);
    return;
  }
  loading->SetSpeed(loadingScreenSpeed);
  // sceneName is captured by copy, since the callback may run after the caller's string is gone.
  loading->Xianshi(true, [loading, sceneName] {
    engine::SceneManager::LoadScene(sceneName);
    loading->Yancang(true, {});
  });
}

void GameConsoleController::GoToGameScene(const decant::LoadLevels& data, bool showLoading, float loadingScreenSpeed) {
  LoadLevels = data;
  GoToMenuScene(kGameScene, showLoading, loadingScreenSpeed);
}

std::optional<decant::Ladder> GameConsoleController::TryLoadLadder(GameDifficulty difficulty, std::int32_t no) {
  const std::string name = ResourceManager::LevelAssetName(no);
  try {
    return ResourceManager::GetLadder(difficulty, no);
  } catch (const std::exception& e) {
    // Most reasons already start with the file's name; it is said once.
    std::string why = e.what();
    // rfind at position 0 matches only a leading name; the 2 covers the colon and the space.
    if (why.rfind(name + ": ", 0) == 0) why.erase(0, name.size() + 2);
    engine::Log::Error("Level file " + name + " could not be loaded: " + why);
  }
  return std::nullopt;
}

void GameConsoleController::ShowLevelNotLoaded() {
  if (engine::ToastQueue* toast = engine::ToastQueue::Current()) {
    toast->ShowMessage(kLevelNotLoadedText, kLevelNotLoadedSeconds);
  }
}

}  // namespace decant
