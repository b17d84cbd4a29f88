#include "app/GameSetup.h"

#include "app/GamePlatform.h"
#include "app/autoplay/Autoplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/board/Board.h"
#include "game/board/BoardScene.h"
#include "game/data/LevelStore.h"
#include "game/services/ServicesScene.h"
#include "game/ui/LevelResume.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/Scenes.h"
#include "sdk/core/CallbackThread.h"
#include "sdk/core/Options.h"

#include <set>
#include <stdexcept>
#include <string_view>

namespace decant {

int TakeLevelFromArgs(std::vector<std::string>& args) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it != "--level") continue;
    if (it + 1 == args.end()) throw std::invalid_argument("--level needs a level number");
    const int no = engine::App::ParseWholeNumber("--level", *(it + 1), 1, LevelStore::kLevelCount);
    args.erase(it, it + 2);
    return no;
  }
  return 0;
}

namespace {

void OpenLevel(int no) {
  // The command line was right; the level's file is not: that is no usage mistake.
  try {
    PlayerData::levelToPlay.level = LevelStore::LoadLevel(PlayerData::levelToPlay.difficulty, no);
  } catch (const std::exception& e) {
    throw LevelFileError("level " + std::to_string(no) + " cannot be played: " + e.what());
  }
  // A level left in progress there (the page reloaded) goes on where it was left.
  ResumeKeptLevel(no);
  if (!engine::SceneManager::IsRegistered("03game")) {
    engine::SceneManager::Register("03game", [] { BuildBoard(); });
  }
  engine::SceneManager::LoadSceneNow("03game");
  // The start-up scene, which sets up crash reporting, is skipped: the level's
  // scene does it instead, so a crash in it is reported as in any other run.
  AddCrashReportObject();
}

}  // namespace

void SetupGame(engine::App& app, std::vector<std::string>& args) {
  std::optional<autoplay::Options> autoplay = autoplay::TakeOptions(args, app.options());
  PreparePlatform(app);
  // --ads / --services: how the ad and analytics stand-ins behave (see sdk/core/Options.h).
  sdk::ApplyCommandLine(args);
  // Headless game time runs far ahead of real time: the stand-ins answer on the
  // game's clock there, as they would in a player's session. A window keeps real time.
  sdk::CallbackThread::UseGameClock(app.options().headless);
  // Levels are refused when they name a colour the board has not got.
  LevelStore::SetColorCount(static_cast<std::int32_t>(ShippedLiquidColors().size()));
  const int level = TakeLevelFromArgs(args);
  // Whatever no part took is a mistake ("--level=5", a stray word): say so rather than ignore it.
  if (!args.empty()) {
    const std::string& first = args.front();
    throw std::invalid_argument(first.rfind('-', 0) == 0 ? "unknown option \"" + first + "\""
                                                         : "unexpected argument \"" + first + "\"");
  }
  if (autoplay && level > 0) throw std::invalid_argument("--level does not go with --autoplay");
  // Autoplay ends when its levels are played; a frame count would cut a level short.
  if (autoplay && app.options().framesGiven) throw std::invalid_argument("--frames does not go with --autoplay");
  // `--autoplay FROM-TO`: its data is ready before the first scene reads it.
  if (autoplay) PrepareAutoplay(*autoplay);
  // The start-up scene, the menu "02menu" and the game scene "03game".
  RegisterGameScenes();
  // A quit right after the winning pour still records the win.
  engine::Application::SetExitWork([] { return Board::Instance != nullptr && Board::Instance->HasWinToRecord(); });
  if (autoplay) {
    engine::SceneManager::LoadSceneNow(kStartupScene);
    StartAutoplay(app, std::move(*autoplay));
    return;
  }
  if (level > 0) {
    OpenLevel(level);
    return;
  }
  engine::SceneManager::LoadSceneNow(kStartupScene);
}

std::string RepeatedOption(const std::vector<std::string>& args) {
  std::set<std::string_view> seen;
  for (const std::string& a : args) {
    if (a.rfind("--", 0) == 0 && !seen.insert(a).second) return a;
  }
  return {};
}

std::string GameUsage() {
  return "Game options:\n"
         "  --level N            open level N directly\n"
         "  --autoplay FROM-TO   play levels FROM..TO through the real screens with the solver's moves\n"
         "                       (it ends when they are played: not with --frames)\n"
         "  --autoplay-limit S   game seconds a level may take in autoplay before it counts as lost\n" +
         sdk::CommandLineUsage();
}

}  // namespace decant
