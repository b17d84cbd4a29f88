#include "app/GameSetup.h"

#include "app/autoplay/Autoplay.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "game/board/BoardScene.h"
#include "game/data/ResourceManager.h"
#include "game/ui/GameConsoleController.h"
#include "game/ui/Scenes.h"
#include "sdk/core/Options.h"

#include <stdexcept>

namespace decant {

namespace {

// Placeholder start scene: a background and the title.
void BuildTitleScene() {
  auto* camObj = engine::CreateGameObject("Main Camera");
  camObj->tag = engine::Camera::kMainTag;
  camObj->SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->backgroundColor = engine::Color::FromHex("#1B2A3A");

  auto* canvasObj = engine::CreateGameObject("Canvas");
  canvasObj->AddComponent<engine::Canvas>();

  auto* titleObj = engine::CreateGameObject("Title", canvasObj);
  auto* rt = titleObj->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.7f};
  rt->sizeDelta = {480, 120};
  auto* title = titleObj->AddComponent<engine::UIText>();
  title->text = "Decant";
  title->fontSize = 72;
  title->bold = true;
}

// `--level N`: opens the board straight on level N (taken out of `args`).
bool OpenLevelFromArgs(std::vector<std::string>& args) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it != "--level") continue;
    if (it + 1 == args.end()) throw std::invalid_argument("--level needs a level number");
    const int no = std::stoi(*(it + 1));
    args.erase(it, it + 2);
    GameConsoleController::LoadLevels.Ladder =
        ResourceManager::GetLadder(GameConsoleController::LoadLevels.GameDifficulty, no);
    if (!engine::SceneManager::IsRegistered("03game")) {
      engine::SceneManager::Register("03game", [] { BuildBoard(); });
    }
    engine::SceneManager::LoadSceneNow("03game");
    return true;
  }
  return false;
}

}  // namespace

void SetupGame(engine::App& app, std::vector<std::string>& args) {
  // `--autoplay FROM-TO`: its data folder is ready before the first scene reads it.
  std::optional<autoplay::Options> autoplay = autoplay::TakeOptions(args, app.options());
  if (autoplay) autoplay::PrepareData(*autoplay);
  // --ads / --services: how the ad and analytics stand-ins behave (see sdk/core/Options.h).
  sdk::ApplyCommandLine(args);
  engine::SceneManager::Register("title", BuildTitleScene);
  // The start-up scene, the menu "02menu" and the game scene "03game".
  RegisterGameScenes();
  if (autoplay) {
    engine::SceneManager::LoadSceneNow(kStartupScene);
    autoplay::RunAndExit(std::move(*autoplay));
  }
  if (OpenLevelFromArgs(args)) return;
  engine::SceneManager::LoadSceneNow(kStartupScene);
}

std::string GameUsage() {
  return "Game options:\n"
         "  --level N            open level N directly\n"
         "  --autoplay FROM-TO   play levels FROM..TO through the real screens with the solver's moves\n"
         "  --autoplay-limit S   game seconds a level may take in autoplay before it counts as lost\n" +
         sdk::CommandLineUsage();
}

}  // namespace decant
