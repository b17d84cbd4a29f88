#include "app/GameSetup.h"

#include "app/autoplay/Autoplay.h"

#include "engine/core/Scene.h"
#include "game/board/BoardScene.h"
#include "game/data/LevelStore.h"
#include "game/ui/GameFlow.h"
#include "game/ui/Scenes.h"
#include "sdk/core/Options.h"

#include <stdexcept>

namespace decant {

namespace {

// `--level N`: opens the board straight on level N (taken out of `args`).
bool OpenLevelFromArgs(std::vector<std::string>& args) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it != "--level") continue;
    if (it + 1 == args.end()) throw std::invalid_argument("--level needs a level number");
    const int no = engine::App::ParseWholeNumber("--level", *(it + 1), 1);
    args.erase(it, it + 2);
    PlayerData::levelToPlay.level =
        LevelStore::LoadLevel(PlayerData::levelToPlay.difficulty, no);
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
