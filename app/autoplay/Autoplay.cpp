/*
 * Plays a range of levels as an automatic run and turns the outcome into an exit code. TakeOptions
 * takes the autoplay options out of the command line, PrepareData points the stores at the run's
 * folder and sets the starting progress, and Run then drives a Player frame by frame, headless or
 * in a window. RunAndExit wraps Run with the clean-up and ends the process. PrepareData has to
 * come before Run, which reads the stored progress back from the same folder at the end. The
 * browser page shares the first two steps but drives its Player from its own frame callback.
 */
#include "app/autoplay/Autoplay.h"

#include <SDL2/SDL.h>
#include <stdlib.h>  // mkdtemp

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "app/autoplay/Player.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/Backend.h"
#include "engine/media/Image.h"
#include "engine/media/UI.h"
#include "engine/prefs/Prefs.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "sdk/ads/Ads.h"
#include "sdk/services/Dependencies.h"

namespace decant::autoplay {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Game seconds per frame, the same in both modes, however long a frame really takes.
constexpr float kStep = 1.0f / 60.0f;

int ParseLevel(const std::string& text, const std::string& whole, int last) {
  std::size_t used = 0;
  int n = 0;
  try {
    n = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stoi stops at the first character it cannot use and accepts a sign, so "12x" (2 of 3
  // characters used) and "+5" are refused here. Empty or overflowing text arrives with used at 0,
  // and that test comes first, so front() is not reached on an empty text.
  if (used == 0 || used != text.size() || text.front() == '+' || text.front() == '-') {
    throw std::invalid_argument("--autoplay needs FROM-TO with level numbers, not \"" + whole + "\"");
  }
  if (n < 1 || n > last) {
    throw std::invalid_argument("--autoplay: level " + std::to_string(n) + " is not between 1 and " +
                                std::to_string(last));
  }
  return n;
}

// The folder made for this run (removed at the end), or empty.
std::string& TemporaryFolder() {
  // Set only when PrepareData made the folder itself; a folder named by the caller leaves this
  // empty, and so is not deleted at the end.
  static std::string dir;
  return dir;
}

// What the store on disk says, read through a fresh connection (not the game's).
int StoredProgress(const std::string& dataDir) {
  // The game's own store is closed first, so call this only when playing is over. A missing file
  // counts as progress 0.
  engine::Prefs::Close();
  const fs::path file = fs::path(dataDir) / engine::Prefs::kFileName;
  if (!fs::exists(file)) return 0;
  auto store = engine::PrefsStore::OpenFile(file);
  return store->GetInt(LevelStore::ProgressKey(GameDifficulty::Easy), 0);
}

// Runs one more frame, drawn, and writes its picture as a PNG file.
void WriteNextFrame(engine::FrameStepper& stepper, engine::RenderContext& context, const std::string& path) {
  // The capture has to be asked for before the step that draws it. This step also moves the game
  // on by one frame.
  stepper.CaptureNext();
  stepper.Step(context, kStep);
  if (auto image = stepper.TakeCapture()) {
    engine::SavePng(*image, path);
    std::cout << "autoplay: screenshot written to " << path << std::endl;
  }
}

// Told to stop: what the player already did (a pour under way, a win about to
// be recorded) comes to its end first, undrawn, as in the game itself.
void FinishExitWork() {
  // At most 600 steps of 1/60 s, which is 10 game seconds: work that does not end cannot keep the
  // program from stopping.
  for (int i = 0; i < 600 && engine::Application::HasExitWork(); ++i) engine::Engine::Tick(kStep);
}

void RunHeadless(Player& player, const Options& options) {
  engine::Screen::SetSize(options.width, options.height);
  engine::Time::SetFixedStep(kStep);
  Finger finger;
  while (!player.done()) {
    if (engine::Application::isQuitRequested() || engine::App::TerminationRequested()) {
      player.Abort(engine::App::TerminationRequested() ? "the run was told to stop" : "the game quit");
      FinishExitWork();
      break;
    }
    HeadlessFrame(player, finger);
  }
  if (!options.screenshot.empty()) {
    // Only now is a picture needed: draw the state the run ended in.
    engine::OffscreenBackend backend(options.width, options.height);
    engine::FrameStepper stepper;
    WriteNextFrame(stepper, backend.context(), options.screenshot);
  }
}

// Same loop as the headless one, but drawn and held to real time. Window events are handled before
// the stop test, so a close request counts in the frame it arrives.
void RunWindow(Player& player, const Options& options) {
  engine::WindowBackend backend(options.width, options.height, "Decant (autoplay)");
  engine::FrameStepper stepper;
  Finger finger;
  auto next = Clock::now();
  while (!player.done()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (backend.Handle(e)) stepper.ForceRedraw();
    }
    if (backend.quitRequested() || engine::Application::isQuitRequested() || engine::App::TerminationRequested()) {
      player.Abort(engine::App::TerminationRequested() ? "the run was told to stop" : "the window was closed");
      FinishExitWork();
      break;
    }
    finger.BeforeFrame(player);
    if (stepper.Step(backend.context(), kStep)) backend.Present();
    // The due time moves on from the last due time, not from now, so small oversleeps do not add
    // up. 16667 microseconds is one frame at 60 per second.
    next += std::chrono::microseconds(16667);
    const auto now = Clock::now();
    if (next > now) {
      std::this_thread::sleep_for(next - now);
    } else {
      // A late frame starts the schedule afresh. Otherwise, after a stall of one second, some 60
      // frames would run without a pause to catch up.
      next = now;
    }
  }
  if (!options.screenshot.empty()) WriteNextFrame(stepper, backend.context(), options.screenshot);
}

}  // namespace

std::pair<int, int> ParseRange(const std::string& text, int last) {
  // The search starts at the second character, so a leading minus is not taken for the separator:
  // "-3" goes whole to ParseLevel, which refuses the sign. "5-9" splits at index 1 into 5 and 9,
  // and "12" alone gives the range 12 to 12.
  const std::size_t dash = text.find('-', 1);
  if (dash == std::string::npos) {
    const int n = ParseLevel(text, text, last);
    return {n, n};
  }
  const int from = ParseLevel(text.substr(0, dash), text, last);
  const int to = ParseLevel(text.substr(dash + 1), text, last);
  if (to < from) throw std::invalid_argument("--autoplay: the range " + text + " runs backwards");
  return {from, to};
}

// Both options are removed from args and the others keep their order. Given twice, the later value
// wins. Returns empty when there is no --autoplay.
std::optional<Options> TakeOptions(std::vector<std::string>& args, const engine::AppOptions& app) {
  std::optional<Options> out;
  // Kept apart from the result because --autoplay-limit may stand before --autoplay, when there is
  // no Options yet to hold it.
  std::optional<double> limit;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a != "--autoplay" && a != "--autoplay-limit") {
      rest.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--autoplay") {
      out.emplace();
      std::tie(out->from, out->to) = ParseRange(v, LevelStore::kLevelCount);
    } else {
      try {
        std::size_t used = 0;
        limit = std::stod(v, &used);
        // Written as a negation so that "nan", which stod accepts, is refused too. The throw is
        // caught just below, which gives every bad value the same message.
        if (used != v.size() || !(*limit > 0.0)) throw std::invalid_argument("range");
      } catch (const std::exception&) {
        throw std::invalid_argument("--autoplay-limit needs a number of seconds above 0, not \"" + v + "\"");
      }
    }
  }
  // Reached only when every value has parsed; a throw in the loop leaves args as it was.
  args = std::move(rest);
  if (!out) {
    if (limit) throw std::invalid_argument("--autoplay-limit goes with --autoplay");
    return out;
  }
  if (limit) out->levelLimitSeconds = *limit;
  out->headless = app.headless;
  out->screenshot = app.screenshot;
  out->dataDir = app.dataDir;
  out->width = app.width;
  out->height = app.height;
  return out;
}

void PrepareData(Options& options) {
  if (options.dataDir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "decant-autoplay-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so pattern holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("autoplay: cannot make a temporary data folder");
    options.dataDir = pattern;
    TemporaryFolder() = pattern;
  }
  // The folders are set before the progress is read below, so that the check and the write concern
  // this run's store.
  engine::DataDir::Set(options.dataDir);
  sdk::SetDataFolder(options.dataDir);
  engine::Prefs::Open(options.dataDir);

  const std::string key = LevelStore::ProgressKey(GameDifficulty::Easy);
  const int stored = PlayerData::GetInt(key, 0);
  const int wanted = options.from - 1;
  // Progress can be raised to the start but not lowered. For a run from level 5, wanted is 4: a
  // stored 2 becomes 4, a stored 4 stays, and a stored 6 is refused.
  if (stored > wanted) {
    throw std::runtime_error("autoplay: the data folder " + options.dataDir + " already holds progress " +
                             std::to_string(stored) + "; playing from level " + std::to_string(options.from) +
                             " needs progress " + std::to_string(wanted) + " (use another --data-dir)");
  }
  if (stored < wanted) PlayerData::SetInt(key, wanted);
}

int Run(const Options& options) {
  std::cout << "autoplay: levels " << options.from << "-" << options.to << (options.headless ? ", headless" : "")
            << ", data in " << options.dataDir << std::endl;
  int engineErrors = 0;
  // Errors are counted for the summary only; they do not change the exit code.
  engine::Log::SetSink([&engineErrors](engine::LogLevel level, const std::string& line) {
    if (level == engine::LogLevel::Error) {
      ++engineErrors;
      std::cerr << line << std::endl;
    } else {
      std::cout << line << '\n';
    }
  });

  engine::App::CatchTerminationSignals();
  Player player(options.from, options.to, options.levelLimitSeconds, std::cout);
  const auto start = Clock::now();
  const double gameStart = engine::Time::timeAsDouble();
  if (options.headless) {
    RunHeadless(player, options);
  } else {
    RunWindow(player, options);
  }
  const double real = std::chrono::duration<double>(Clock::now() - start).count();
  const double game = engine::Time::timeAsDouble() - gameStart;
  // The sink refers to engineErrors, a local of this function, so it is taken out once playing is
  // over.
  engine::Log::SetSink({});

  // Both ends are played: 3 to 7 is 5 levels.
  const int levels = options.to - options.from + 1;
  const int won = player.levelsWon();
  const int progress = StoredProgress(options.dataDir);
  std::cout << std::fixed << std::setprecision(1) << "autoplay: " << won << " of " << levels << " levels won ("
            << options.from << "-" << options.to << "), " << player.winsAtPar() << " of them at par, "
            << player.totalMoves() << " moves, " << game << " s game time in " << real << " s; " << player.adsClosed()
            << " ads closed, " << player.ratePromptsAnswered() << " rate prompts answered, " << engineErrors
            << " errors reported; progress " << progress << " stored" << std::endl;
  // Winning on screen is not enough: the store on disk must have reached the last level too. After
  // a run of 3 to 5 it has to hold at least 5.
  const bool ok = player.succeeded() && progress >= options.to;
  if (won == levels && progress < options.to) {
    std::cerr << "autoplay: every level was won but the store holds progress " << progress << "\n";
  }
  return ok ? 0 : 1;
}

// Does not return. The code starts at 1, so an exception from Run ends the process as a failure,
// after the same clean-up.
void RunAndExit(Options options) {
  int code = 1;
  try {
    code = Run(options);
  } catch (const std::exception& e) {
    std::cerr << "autoplay: " << e.what() << std::endl;
  }
  // Leave nothing running behind: the game's objects, the store, SDL.
  engine::Engine::ResetForTests();
  // Closed before the folder is removed, since the store's file lies in it.
  engine::Prefs::Close();
  if (!TemporaryFolder().empty()) {
    // With an error code remove_all reports a failure instead of throwing, so a folder that cannot
    // be deleted does not change the result.
    std::error_code ec;
    fs::remove_all(TemporaryFolder(), ec);
  }
  std::cout.flush();
  std::cerr.flush();
  SDL_Quit();
  std::exit(code);
}

}  // namespace decant::autoplay
