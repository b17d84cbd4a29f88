#include "game/ui/GameConsoleController.h"

#include "engine/core/Scene.h"
#include "game/ui/UIPopupController.h"

namespace decant {

void GameConsoleController::GoToMenuScene(const std::string& sceneName, bool showLoading, float loadingScreenSpeed) {
  LoadingScript* loading = UIPopupController::LoadPopup();
  if (!showLoading || loading == nullptr) {
    engine::SceneManager::LoadScene(sceneName);
    return;
  }
  loading->SetSpeed(loadingScreenSpeed);
  loading->Xianshi(true, [loading, sceneName] {
    engine::SceneManager::LoadScene(sceneName);
    loading->Yancang(true, {});
  });
}

void GameConsoleController::GoToGameScene(const decant::LoadLevels& data, bool showLoading, float loadingScreenSpeed) {
  LoadLevels = data;
  GoToMenuScene(kGameScene, showLoading, loadingScreenSpeed);
}

}  // namespace decant
