/*
 * Changes scenes, behind the loading panel when one is wanted and registered, and loads levels so
 * that a failure becomes a log line and an empty result. The level to play travels in
 * PlayerData::levelToPlay, not as an argument of the scene.
 */
#include "game/ui/SceneChanger.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/widgets/ToastQueue.h"
#include "game/ui/LoadingWipe.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/TopBar.h"
#include "game/ui/UiKit.h"

namespace decant {

void SceneChanger::GoToMenuScene(const std::string& sceneName, bool showLoading, float loadingScreenSpeed) {
  // Progress a full disk refused earlier gets another chance at every change of screen.
  engine::Prefs::RetryUnsaved();
  LoadingPanel* loading = PopupHolder::GetLoadingPanel();
  if (!showLoading || loading == nullptr) {
    engine::SceneManager::LoadScene(sceneName);
    return;
  }
  loading->SetSpeed(loadingScreenSpeed);
  if (auto* wipe = loading->GetComponent<LoadingWipe>()) {
    wipe->SetCaption(sceneName == kGameScene ? TopBar::LevelLabel(PlayerData::levelToPlay.level.no)
                                             : ui_kit::Text("menu/title", "Decant"));
  }
  // Runs once the columns cover the screen. The panel belongs to the persistent holder, so the
  // captured pointer outlives the scene change and the hide plays over the new scene.
  loading->Show(true, [loading, sceneName] {
    engine::SceneManager::LoadScene(sceneName);
    loading->Hide(true, {});
  });
}

void SceneChanger::GoToGameScene(const decant::LevelToPlay& data, bool showLoading, float loadingScreenSpeed) {
  // Stored before the change, because the loading caption already reads the level number from it.
  PlayerData::levelToPlay = data;
  GoToMenuScene(kGameScene, showLoading, loadingScreenSpeed);
}

std::optional<decant::Level> SceneChanger::TryLoadLevel(GameDifficulty difficulty, std::int32_t no) {
  const std::string name = LevelStore::LevelAssetName(no);
  try {
    return LevelStore::LoadLevel(difficulty, no);
  } catch (const std::exception& e) {
    // Most reasons already start with the file's name; it is said once.
    std::string why = e.what();
    // The 2 stands for the colon and the blank after the name.
    if (why.rfind(name + ": ", 0) == 0) why.erase(0, name.size() + 2);
    engine::Log::Error("Level file " + name + " could not be loaded: " + why);
  }
  return std::nullopt;
}

void SceneChanger::ShowLevelNotLoaded() {
  if (engine::ToastQueue* toast = engine::ToastQueue::Current()) {
    toast->ShowMessage(kLevelNotLoadedText, kLevelNotLoadedSeconds);
  }
}

}  // namespace decant
