// The desktop back end's windowed run: the engine's own loop, paced to the
// target frame rate, drawing only when the picture changed and asleep while
// nothing happens.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/media/App.h"
#include "engine/media/Backend.h"
#include "engine/platform/Platform.h"

namespace engine::platform {

namespace {

// Longest sleep while idle: a component that polls something in Update still
// sees it within this time.
constexpr Uint32 kIdleWakeMs = 250;
// Idle polling step on drivers that cannot wait for events.
constexpr Uint32 kIdlePollMs = 16;

}  // namespace

int RunWindowed(App& app) {
  const AppOptions& options = app.options_;
  WindowBackend backend(options.width, options.height, app.title_);
  FrameStepper stepper;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto next = last;
  bool wantScreenshot = !options.screenshot.empty();
  // DECANT_FRAME_STATS=1: one line a second with the frames run and drawn and the
  // longest frame (its update, drawing and present) with the scene it ran in; a
  // scene change ends the second early, so each scene's first frames get a line.
  const char* statsEnv = SDL_getenv("DECANT_FRAME_STATS");
  const bool stats = statsEnv && *statsEnv == '1';
  auto statsSince = Clock::now();
  int statsFrames = 0, statsDraws = 0, statsPending = 0;
  double statsWorstMs = 0.0;
  std::string statsScene = SceneManager::activeSceneName(), statsWorstScene = statsScene;
  const char* video = SDL_GetCurrentVideoDriver();
  const std::string videoName = video ? video : "";
  const bool waitsForEvents = videoName != "dummy" && videoName != "offscreen";
  while (!backend.quitRequested() && !(App::TerminationRequested() || Application::isQuitRequested())) {
    const bool lastFrame = options.frames > 0 && app.framesRun_ + 1 >= options.frames;
    // Nothing moves: sleep until something happens, the engine's next timed
    // routine or delayed call is due, or a while has passed.
    const double sleepSeconds = options.frames <= 0 ? stepper.SleepSeconds() : 0.0;
    const bool idle = sleepSeconds > 0.0;
    const Uint32 sleepMs =
        idle ? static_cast<Uint32>(std::ceil(std::min(sleepSeconds * 1000.0, static_cast<double>(kIdleWakeMs)))) : 0;
    SDL_Event e;
    if (idle && !waitsForEvents) {
      // A driver with no event wait of its own (dummy, offscreen) would make
      // SDL poll every millisecond: look for events a frame apart instead.
      for (Uint32 slept = 0; slept < sleepMs;) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) break;
        const Uint32 step = std::min(kIdlePollMs, sleepMs - slept);
        SDL_Delay(step);
        slept += step;
      }
    } else if (idle) {
      if (SDL_WaitEventTimeout(&e, static_cast<int>(sleepMs))) {
        if (backend.Handle(e)) stepper.ForceRedraw();
      }
    } else {
      const int fps = Time::targetFrameRate();
      if (fps > 0) {
        const auto now = Clock::now();
        if (next > now) std::this_thread::sleep_for(next - now);
      }
    }
    while (SDL_PollEvent(&e)) {
      if (backend.Handle(e)) stepper.ForceRedraw();
    }
    if (backend.quitRequested()) break;
    // The game's own work between frames, outside the frame's time.
    if (const auto& before = app.beforeFrame()) before();

    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    const int fps = Time::targetFrameRate();
    if (fps > 0) {
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
      if (next < now) next = now;
    }
    if (lastFrame && wantScreenshot) stepper.CaptureNext();
    if (stepper.Step(backend.context(), dt)) {
      backend.Present();
      ++statsDraws;
    }
    ++app.framesRun_;
    app.AfterFirstFrame(lastFrame);
    if (stats) {
      const auto frameEnd = Clock::now();
      const double frameMs = std::chrono::duration<double, std::milli>(frameEnd - now).count();
      const std::string& scene = SceneManager::activeSceneName();
      if (frameMs > statsWorstMs) {
        statsWorstMs = frameMs;
        statsWorstScene = scene;
      }
      ++statsFrames;
      statsPending += Engine::HasPendingWork() ? 1 : 0;
      if (frameEnd - statsSince >= std::chrono::seconds(1) || scene != statsScene) {
        char worst[32];
        std::snprintf(worst, sizeof worst, "%.2f", statsWorstMs);
        Log::Info("frames " + std::to_string(statsFrames) + ", drawn " + std::to_string(statsDraws) +
                  ", with pending work " + std::to_string(statsPending) + ", worst " + worst + " ms in \"" +
                  statsWorstScene + "\"");
        statsSince = frameEnd;
        statsFrames = statsDraws = statsPending = 0;
        statsWorstMs = 0.0;
        statsScene = scene;
      }
    }
    if (lastFrame) break;
  }
  app.framesDrawn_ = stepper.drawCount();
  int code = 0;
  if (wantScreenshot) {
    if (auto img = stepper.TakeCapture()) {
      code = app.WriteScreenshot(*img);
    } else {
      // The window closed before the last frame: draw what is there now.
      stepper.CaptureNext();
      stepper.Step(backend.context(), 0.0f);
      if (auto img2 = stepper.TakeCapture()) code = app.WriteScreenshot(*img2);
    }
  }
  app.FinishExitWork();
  return code;
}

}  // namespace engine::platform
