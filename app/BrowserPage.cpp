// The game in a browser page (app/GamePlatform.h).
#include "app/GamePlatform.h"
#include "app/GameSetup.h"

#include <emscripten.h>
#include <filesystem>

#include <array>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/autoplay/Player.h"
#include "engine/core/Scene.h"
#include "engine/media/MediaAssets.h"
#include "engine/media/UI.h"
#include "engine/platform/web/BrowserStorage.h"
#include "engine/prefs/Prefs.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/data/LevelStore.h"
#include "game/ui/ControlReport.h"
#include "game/ui/BackKey.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/LevelResume.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/TopBar.h"
#include "sdk/ads/Ads.h"
#include "sdk/services/Dependencies.h"
#include "tools/make-sounds/BoardSounds.h"

// The JavaScript inside EM_JS and EM_ASM is not C++: the formatter would break its
// operators (`!==` becomes `! ==`), so this file keeps the layout it is written in.
// clang-format off
namespace decant {

namespace {

struct PageState {
  std::unique_ptr<autoplay::Player> player;
  autoplay::Finger finger;
  bool reported = false;
  bool levelReady = false;
  bool held = false;  // the page's test holds the autoplay's finger to look at a screen
  // The board in play when last looked at, and what of it was kept.
  const Board* keptBoard = nullptr;
  std::array<int, 4> kept{};
};

// The autoplay's data folder: in memory, outside the folder the page keeps.
constexpr const char* kAutoplayFolder = "/autoplay";

PageState& Page() {
  static PageState state;
  return state;
}

bool WinCardShown() {
  const LevelCompleteController* ui = LevelCompleteController::Instance;
  return ui && ui->parts.winPopup && ui->parts.winPopup->CurrentState() == PanelState::Show;
}

// Marks the first moment a board takes taps (for the page's start-up figures).
void WatchForLevelReady() {
  PageState& page = Page();
  if (page.levelReady) return;
  const Board* board = Board::Instance;
  if (!board || board->Phase() != BoardPhase::Playing || board->Tubes().empty()) return;
  if (!autoplay::Player::TubePoint(*board, 0)) return;
  page.levelReady = true;
  EM_ASM(performance.mark("decant-level-ready"));
}

// A page may go without a word (a crash, a killed browser, a reload whose
// last write never lands): the level in play is kept again each time it comes
// to rest changed (a pour, an undo, the extra tube, an allowance), not only
// when the page is hidden.
void KeepLevelWhenChanged() {
  PageState& page = Page();
  const Board* board = Board::Instance;
  const TopBar* bar = TopBar::Current();
  if (!board || !bar || board->Phase() != BoardPhase::Playing || board->WinIsCertain() || !board->IsAtRest()) return;
  const std::array<int, 4> now{board->MoveCount(), board->State().extraTubeAdded ? 1 : 0, bar->UndoCount(),
                               bar->HintCount()};
  if (page.keptBoard == board && page.kept == now) return;
  // A board just started is as its level begins (or as it was kept): nothing new to keep.
  if (page.keptBoard == board) KeepLevelInProgress();
  page.keptBoard = board;
  page.kept = now;
}

}  // namespace

void PreparePlatform(engine::App& app) {
  // The board's sounds are made here rather than downloaded: a first visit fetches about 180 kB less.
  const auto sounds = std::filesystem::path(engine::MediaAssets::Root()) / "sounds";
  std::string failed;
  if (!std::filesystem::exists(sounds / "tap.wav") && !sounds::WriteBoardSounds(sounds, &failed))
    std::cerr << "sounds: cannot write " << failed << "; the game plays on without them\n";
  engine::BrowserStorage::Use(engine::DataDir::Get());
  // A page sent to the background may be discarded or closed without a word:
  // the level in play is kept first, then the rest of the data folder.
  app.SetSaveOnHide([] {
    KeepLevelInProgress();
    engine::BrowserStorage::Save();
  });
  app.SetBeforeFrame([] {
    WatchForLevelReady();
    KeepLevelWhenChanged();
  });
}

void PrepareAutoplay(autoplay::Options& options) {
  // A store of its own, in the page's memory: the player's progress is neither
  // read nor written, and nothing of the run is kept.
  engine::BrowserStorage::Leave();
  if (options.dataDir.empty()) options.dataDir = kAutoplayFolder;
  autoplay::PrepareData(options);
}

void StartAutoplay(engine::App& app, autoplay::Options options) {
  PageState& page = Page();
  // The autoplay's levels are nobody's level in progress.
  app.SetSaveOnHide([] { engine::BrowserStorage::Save(); });
  page.player = std::make_unique<autoplay::Player>(options.from, options.to, options.levelLimitSeconds, std::cout);
  app.SetBeforeFrame([] {
    PageState& p = Page();
    WatchForLevelReady();
    if (p.held) return;
    if (!p.player->done()) {
      p.finger.BeforeFrame(*p.player);
    } else if (!p.reported) {
      p.reported = true;
      std::cout << "autoplay: " << p.player->levelsWon() << " levels won, " << p.player->totalMoves() << " moves"
                << (p.player->succeeded() ? "" : " (not all won)") << std::endl;
    }
  });
}

}  // namespace decant

// What the page's tests read: scene, progress (and whether the browser has
// every copy of it on disk), whether the loading wipe is on the screen, the board (tube points in canvas pixels, its
// contents, which tube is lifted, whether a pour runs, moves, undos and hints
// left, the extra tube), the pause panel, the win card, the screen's controls
// and texts, and the autoplay's result.
extern "C" EMSCRIPTEN_KEEPALIVE const char* decant_state() {
  using decant::Board;
  static std::string text;
  nlohmann::json state;
  state["scene"] = engine::SceneManager::activeSceneName();
  state["progress"] = decant::LevelStore::HighestFinished(decant::GameDifficulty::Easy);
  state["storage"] = !engine::BrowserStorage::unavailable();
  state["saved"] = engine::BrowserStorage::saved();
  state["winCard"] = decant::WinCardShown();
  // The loading wipe over the screen, or draining from it: the scene is not settled yet.
  const decant::LoadingPanel* wipe = decant::PopupHolder::GetLoadingPanel();
  state["wipe"] = wipe && wipe->CurrentState() != decant::PanelState::Hide;
  if (const Board* board = Board::Instance) {
    nlohmann::json b;
    b["level"] = board->Level().no;
    b["playing"] = board->Phase() == decant::BoardPhase::Playing;
    bool pouring = false;
    int lifted = -1;
    nlohmann::json points = nlohmann::json::array();
    for (std::size_t i = 0; i < board->Tubes().size(); ++i) {
      const decant::Tube* tube = board->Tubes()[i];
      pouring = pouring || board->Marks(i).pouring;
      if (tube->IsLifted()) lifted = static_cast<int>(i);
      if (auto p = decant::autoplay::Player::TubePoint(*board, i)) {
        points.push_back({p->x, p->y});
      } else {
        points.push_back(nullptr);
      }
    }
    b["pouring"] = pouring;
    b["lifted"] = lifted;
    b["tubes"] = points;
    b["contents"] = board->State().tubes;
    b["capacity"] = board->State().capacity;
    b["moves"] = board->MoveCount();
    b["extraTube"] = board->State().extraTubeAdded;
    if (const decant::TopBar* bar = decant::TopBar::Current()) {
      b["undos"] = bar->UndoCount();
      b["hints"] = bar->HintCount();
    }
    state["board"] = b;
  }
  // Every active control's tap area and every shown text's size, in canvas pixels.
  nlohmann::json ui{{"controls", nlohmann::json::array()}, {"texts", nlohmann::json::array()}};
  for (const decant::ControlArea& c : decant::ActiveControls()) {
    ui["controls"].push_back(
        {{"name", c.name}, {"x", c.rect.x}, {"y", c.rect.y}, {"w", c.rect.width}, {"h", c.rect.height}});
  }
  for (const decant::TextSize& t : decant::ShownTexts()) ui["texts"].push_back({{"name", t.name}, {"px", t.pixels}});
  state["ui"] = ui;
  // The pause panel: shown or not, and the buttons it offers.
  if (const decant::PausePanel* pause = decant::PopupHolder::GetPausePanel()) {
    nlohmann::json buttons = nlohmann::json::array();
    for (const engine::UIButton* button : pause->gameObject()->GetComponentsInChildren<engine::UIButton>(true)) {
      buttons.push_back(button->gameObject()->name);
    }
    state["pause"] = {{"shown", pause->CurrentState() == decant::PanelState::Show}, {"buttons", buttons}};
  }
  if (const auto& player = decant::Page().player) {
    state["autoplay"] = {{"done", player->done()},
                         {"succeeded", player->succeeded()},
                         {"won", player->levelsWon()}};
  }
  text = state.dump();
  return text.c_str();
}

// Checks one address parameter with the game's own parsers before the game
// starts: an empty text when the game takes `value` for `name`, else what is
// wrong with it (the page then leaves it out and says so on one line).
extern "C" EMSCRIPTEN_KEEPALIVE const char* decant_check_argument(const char* name, const char* value) {
  static std::string problem;
  problem.clear();
  const std::string option = std::string("--") + name;
  const std::string text = value;
  try {
    if (option == "--level") {
      std::vector<std::string> args{option, text};
      decant::TakeLevelFromArgs(args);
    } else if (option == "--autoplay") {
      std::vector<std::string> args{option, text};
      decant::autoplay::TakeOptions(args, engine::AppOptions{});
    } else if (option == "--ads") {
      sdk::ads::ParseBehaviour(text);
    } else if (option == "--services") {
      sdk::ParseDependencyCheck(text);
    } else if (option == "--seed") {
      std::vector<std::string> args{option, text};
      engine::App::ParseOptions(args);
    } else {
      problem = "the game takes no parameter \"" + std::string(name) + "\"";
    }
  } catch (const std::exception& e) {
    problem = e.what();
  }
  return problem.c_str();
}

// The browser's back (a back gesture, the back button): 1 when the game took
// it (a panel closed, the board paused), 0 when the page may go back itself.
extern "C" EMSCRIPTEN_KEEPALIVE int decant_back() { return decant::AnswerBack() ? 1 : 0; }

// Holds (1) or lets go (0) the autoplay's finger: the game runs on, untouched.
extern "C" EMSCRIPTEN_KEEPALIVE void decant_autoplay_hold(int hold) { decant::Page().held = hold != 0; }
