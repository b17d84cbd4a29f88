#include "engine/media/App.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/Audio.h"
#include "engine/media/Backend.h"
#include "engine/media/MediaAssets.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

App* g_current = nullptr;

// Set by SIGTERM, SIGINT or SIGHUP: the loop ends as if the window were closed.
volatile std::sig_atomic_t g_terminate = 0;

void OnTerminate(int) {
  g_terminate = 1;
}

}  // namespace

void App::CatchTerminationSignals() {
  g_terminate = 0;
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  // A second signal of the same kind ends the process at once.
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool App::TerminationRequested() {
  return g_terminate != 0;
}

namespace {

bool LoopShouldEnd() {
  return g_terminate != 0 || Application::isQuitRequested();
}

// Frames a quit may run for the game's exit work: ten seconds of game time.
constexpr int kMostExitFrames = 600;

}  // namespace

int App::ParseWholeNumber(const std::string& opt, const std::string& v, int lo) {
  return ParseWholeNumber(opt, v, lo, 1000000000);
}

int App::ParseWholeNumber(const std::string& opt, const std::string& v, int lo, int hi) {
  try {
    // Digits only, with a minus at most: no sign of plus, no spaces.
    const std::size_t first = !v.empty() && v.front() == '-' ? 1 : 0;
    if (first >= v.size() || v[first] < '0' || v[first] > '9') throw std::invalid_argument("form");
    std::size_t used = 0;
    long n = std::stol(v, &used);
    if (used != v.size() || n < lo || n > hi) throw std::invalid_argument("range");
    return static_cast<int>(n);
  } catch (const std::exception&) {
    const std::string range = hi < 1000000000 ? "from " + std::to_string(lo) + " to " + std::to_string(hi)
                                              : "of at least " + std::to_string(lo);
    throw std::invalid_argument(opt + " needs a whole number " + range + ", not \"" + v + "\"");
  }
}

AppOptions App::ParseOptions(std::vector<std::string>& args) {
  AppOptions o;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      if (args[i + 1].empty()) throw std::invalid_argument(a + " needs a value, not an empty text");
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      o.frames = ParseWholeNumber(a, value(), 1);
      o.framesGiven = true;
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--data-dir") {
      o.dataDir = value();
    } else if (a == "--assets") {
      o.assetDir = value();
    } else if (a == "--seed") {
      const std::string& v = value();
      try {
        std::size_t used = 0;
        unsigned long long n = std::stoull(v, &used);
        if (used != v.size() || n > 0xFFFFFFFFull || v.front() == '-') throw std::invalid_argument("range");
        o.seed = static_cast<std::uint32_t>(n);
      } catch (const std::exception&) {
        throw std::invalid_argument("--seed needs a number from 0 to 4294967295, not \"" + v + "\"");
      }
    } else if (a == "--window") {
      const std::string& v = value();
      const auto x = v.find('x');
      if (x == std::string::npos) throw std::invalid_argument("--window needs WIDTHxHEIGHT, not \"" + v + "\"");
      o.width = ParseWholeNumber("--window width", v.substr(0, x), 1, AppOptions::kMaxWindowSide);
      o.height = ParseWholeNumber("--window height", v.substr(x + 1), 1, AppOptions::kMaxWindowSide);
    } else {
      rest.push_back(a);
    }
  }
  if (o.headless && !o.framesGiven) o.frames = AppOptions::kDefaultHeadlessFrames;
  args = std::move(rest);
  return o;
}

std::string App::Usage() {
  return "Engine options:\n"
         "  --headless           run without a window (offscreen software rendering, fixed 1/60 s step)\n"
         "  --frames N           stop after N frames (headless default: 60)\n"
         "  --screenshot FILE    write the last frame as a PNG file\n"
         "  --data-dir DIR       keep saved data in DIR instead of the per-user folder\n"
         "  --assets DIR         read the game's assets from DIR\n"
         "  --seed N             seed the shared random generator\n"
         "  --window WxH         window (or headless picture) size, default 540x960, at most " +
         std::to_string(AppOptions::kMaxWindowSide) + " a side\n";
}

bool App::DisplayAvailable() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

App::App(AppOptions options, std::string title) : options_(std::move(options)), title_(std::move(title)) {
  if (g_current) throw std::logic_error("only one App at a time");
  g_current = this;
  if (!options_.assetDir.empty()) {
    MediaAssets::SetRoot(options_.assetDir);
    Resources::SetAssetRoot(options_.assetDir);
  }
  if (!options_.dataDir.empty()) DataDir::Set(options_.dataDir);
  if (options_.seed) Random::Seed(*options_.seed);
  // A headless run uses no sound device unless SDL_AUDIODRIVER names one (the
  // "disk" driver records what was played). Chosen here, before the game's
  // set-up, which may already ask for a sound (a level opened from the command line).
  const char* driver = SDL_getenv("SDL_AUDIODRIVER");
  if (options_.headless && !(driver && *driver)) {
    Audio::SetPreferredDrivers({"dummy"});
  } else {
    Audio::SetPreferredDrivers({"", "dummy"});
  }
}

App::~App() {
  g_current = nullptr;
}

App* App::current() {
  return g_current;
}

std::string App::dataDir() {
  return DataDir::Get().string();
}

int App::WriteScreenshot(const Image& image) {
  try {
    SavePng(image, options_.screenshot);
    Log::Info("screenshot written to " + options_.screenshot);
    return 0;
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return 1;
  }
}

int App::Run() {
  if (!options_.headless && platform::OwnsLoop()) return platform::RunWindowed(*this);
  CatchTerminationSignals();
  return options_.headless ? RunHeadless() : platform::RunWindowed(*this);
}

void App::FinishExitWork() {
  // Undrawn frames at the fixed step: what the player already did (a pour under
  // way, a win about to be recorded) comes to its end before the process does.
  for (int i = 0; i < kMostExitFrames && Application::HasExitWork(); ++i) Engine::Tick(1.0f / 60.0f);
}

void App::AfterFirstFrame(bool lastFrame) {
  // Sound opens right after the first frame is out (unless the run ends
  // there), so the first sound does not stall a later frame and start-up does
  // not wait for the sound library and device. A sound asked for earlier
  // opens it on the spot.
  if (framesRun_ == 1 && !lastFrame) Audio::OpenPreferred();
  if (framesRun_ == 1) ReportFirstFrameTime();
}

void App::ReportFirstFrameTime() {
  // Started through the release benchmark's launcher: it put the moment of
  // exec in DECANT_EXEC_NS (monotonic clock); say how long the first frame took.
  const char* execNs = SDL_getenv("DECANT_EXEC_NS");
  if (!execNs) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const long long now = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
  std::fprintf(stderr, "first-frame-us %lld\n", (now - std::atoll(execNs)) / 1000);
  std::fflush(stderr);
}

int App::RunHeadless() {
  OffscreenBackend backend(options_.width, options_.height);
  Time::SetFixedStep(1.0f / 60.0f);
  FrameStepper stepper;
  const float step = 1.0f / 60.0f;
  while ((options_.frames <= 0 || framesRun_ < options_.frames) && !LoopShouldEnd()) {
    stepper.Step(backend.context(), step);
    ++framesRun_;
    AfterFirstFrame(options_.frames > 0 && framesRun_ >= options_.frames);
  }
  framesDrawn_ = stepper.drawCount();
  const int code = options_.screenshot.empty() ? 0 : WriteScreenshot(backend.ReadPixels());
  FinishExitWork();
  return code;
}

}  // namespace engine
