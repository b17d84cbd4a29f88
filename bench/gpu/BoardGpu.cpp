// The busy board (bench/board/BusyBoard.h: 14 tubes, about six pours in flight)
// drawn as the game draws it through an SDL renderer in a real window, for
// side-by-side runs with plain_tubes on the same driver. Every frame is
// finished by the driver (a one-pixel read-back) and presented.
//   SDL_RENDER_DRIVER=opengl decant_board_gpu [--size WxH] [--frames N] [--warmup N]
// Prints "frame-us X draw-calls N ..." (the timed frames' mean time and draw
// calls) to stdout, and where the time went: the game's frame
// (logic, draw list, handing it to SDL), waiting for the driver to finish it, and
// presenting it.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "bench/board/BusyBoard.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/media/Backend.h"
#include "engine/media/UI.h"
#include "engine/prefs/Prefs.h"
#include "game/board/BoardScene.h"

int main(int argc, char** argv) try {
  int w = 540, h = 960, frames = 600, warmup = 240;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &w, &h);
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--warmup") == 0) warmup = std::atoi(argv[i + 1]);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "decant_board_gpu: %s\n", SDL_GetError());
    return 1;
  }
  engine::Engine::ResetForTests();
  engine::UI::Reset();
  engine::Time::SetFixedStep(1.0f / 60.0f);
  engine::Prefs::UseInMemoryForTests();
  decant::PlayerData::levelToPlay = decant::LevelToPlay{decant::GameDifficulty::Easy, bench::BusyLevel()};
  engine::WindowBackend window(w, h, "board");
  engine::SceneManager::Register("busy", [] { decant::BuildBoard(); });
  engine::SceneManager::LoadSceneNow("busy");
  engine::FrameStepper stepper;
  engine::RenderContext& ctx = window.context();
  const SDL_Rect one{0, 0, 1, 1};
  Uint32 pixel = 0;
  stepper.Step(ctx, 1.0f / 60.0f);  // the board is built in its first frame
  bench::Player player(decant::Board::Instance);
  Uint64 t0 = 0;
  double pours = 0, calls = 0;
  Uint64 stepT = 0, finishT = 0, presentT = 0;
  for (int f = 0; f < warmup + frames; ++f) {
    if (f == warmup) t0 = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) window.Handle(e);
    player.PressIfNeeded();
    const Uint64 a = SDL_GetPerformanceCounter();
    const bool drew = stepper.Step(ctx, 1.0f / 60.0f);
    const Uint64 b = SDL_GetPerformanceCounter();
    if (drew && ctx.sdl()) SDL_RenderReadPixels(ctx.sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    const Uint64 c = SDL_GetPerformanceCounter();
    window.Present();
    const Uint64 d = SDL_GetPerformanceCounter();
    if (f >= warmup) {
      stepT += b - a;
      finishT += c - b;
      presentT += d - c;
      pours += player.pours();
      calls += ctx.lastDrawCalls();
    }
  }
  const double us =
      static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1e6 / static_cast<double>(SDL_GetPerformanceFrequency());
  const double k = 1e6 / static_cast<double>(SDL_GetPerformanceFrequency()) / frames;
  std::printf("step-us %.1f finish-us %.1f present-us %.1f\n", static_cast<double>(stepT) * k,
              static_cast<double>(finishT) * k, static_cast<double>(presentT) * k);
  std::printf("frame-us %.1f draw-calls %.1f renderer %s pours %.1f\n", us / frames, calls / frames,
              window.rendererName().c_str(), pours / frames);
  engine::Engine::ResetForTests();
  SDL_Quit();
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "decant_board_gpu: %s\n", e.what());
  return 1;
}
