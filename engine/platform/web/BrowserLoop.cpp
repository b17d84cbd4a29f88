// The app in a browser page: the page's animation frame drives the loop (one
// engine frame per displayed frame at most, none when all is idle), the
// canvas is drawn through WebGL at the device's own pixels, and the page
// going hidden or shown moves the game to the background and back.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/media/App.h"
#include "engine/media/Backend.h"
#include "engine/media/PlatformFrames.h"
#include "engine/platform/Platform.h"

// The JavaScript inside EM_JS and EM_ASM is not C++: the formatter would break its
// operators (`!==` becomes `! ==`), so this file keeps the layout it is written in.
// clang-format off
namespace engine {

namespace {

struct BrowserRun {
  App* app = nullptr;
  bool startShown = false;  // the first frame, the canvas in the page's colour, is out
  WindowBackend* backend = nullptr;
  PlatformFrames* frames = nullptr;
  int presented = 0;
  double drawnMs = 0.0;  // time spent in frames that drew
  double runMs = 0.0;    // time spent in every frame that ran
};

BrowserRun& Browser() {
  static BrowserRun run;
  return run;
}

// The page's background colour (page.css), as 0xRRGGBB.
EM_JS(int, PageColour, (), {
  const rgb = (getComputedStyle(document.body).backgroundColor.match(/[0-9]+/g) || [0, 0, 0]).map(Number);
  return (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
});

// The first frame: the canvas in the page's own colour, shown before the game
// is set up, so the page is drawn by the program as early as it can be.
void ShowStartFrame(BrowserRun& run) {
  const int rgb = PageColour();
  run.backend->context().Clear(SDL_Color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                         static_cast<Uint8>(rgb), 0xFF});
  run.backend->Present();
  run.startShown = true;
  // The page's figures count from this mark.
  EM_ASM(performance.mark("decant-first-frame"));
}

void OneFrame(void*) {
  BrowserRun& run = Browser();
  if (!run.startShown) {
    ShowStartFrame(run);
    return;
  }
  // The game's setup has a frame of its own; its first scene frame comes next.
  if (auto work = run.app->TakeStartWork()) {
    work();
    return;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (run.backend->Handle(e)) run.frames->ForceRedraw();
    if (e.type != SDL_WINDOWEVENT) run.frames->Wake();
  }
  if (const auto& before = run.app->beforeFrame()) {
    before();
    run.frames->Wake();
  }
  const double start = emscripten_get_now();
  const int ranBefore = run.frames->framesRun();
  const bool drew = run.frames->Frame(run.backend->context(), start / 1000.0);
  const double spent = emscripten_get_now() - start;
  if (run.frames->framesRun() != ranBefore) run.app->CountFrame(drew);
  run.runMs += run.frames->framesRun() != ranBefore ? spent : 0.0;
  if (!drew) return;
  run.drawnMs += spent;
  run.backend->Present();
  if (++run.presented == 1) {
    // The game's first frame: the page and its tests wait for this mark.
    EM_ASM(performance.mark("decant-scene-frame"));
  }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  BrowserRun& run = Browser();
  if (event->hidden) {
    run.frames->Hide();
  } else {
    run.frames->Show();
  }
  return EM_FALSE;
}

}  // namespace

namespace platform {

int RunWindowed(App& app) {
  BrowserRun& run = Browser();
  run.app = &app;
  // Both live as long as the page: the loop returns to the browser at once.
  run.backend = new WindowBackend(app.options_.width, app.options_.height, app.title_);
  // The save on hide is the app's when the page hides: the game sets it up after this.
  run.frames = new PlatformFrames([&app] {
    if (app.saveOnHide_) app.saveOnHide_();
  });
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  // Frame rate 0: the browser's animation frame, no timer of our own.
  emscripten_set_main_loop_arg(OneFrame, nullptr, 0, 0);
  return 0;
}

}  // namespace platform

}  // namespace engine

// Loop figures for the page's benchmark: frames run, drawn and let pass idle,
// and the milliseconds spent in frames that ran and in those that drew.
extern "C" EMSCRIPTEN_KEEPALIVE const char* decant_loop_stats() {
  static std::string text;
  const engine::BrowserRun& run = engine::Browser();
  if (!run.frames) return "{}";
  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "{\"run\":%d,\"drawn\":%d,\"skipped\":%d,\"presented\":%d,\"runMs\":%.3f,\"drawnMs\":%.3f,"
                "\"hidden\":%s,\"width\":%d,\"height\":%d}",
                run.frames->framesRun(), run.app->framesDrawn(), run.frames->framesSkipped(), run.presented,
                run.runMs, run.drawnMs, run.frames->hidden() ? "true" : "false", run.backend->context().width(),
                run.backend->context().height());
  text = buffer;
  return text.c_str();
}
