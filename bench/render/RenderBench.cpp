// CPU time of a frame on the heaviest screen, the level-complete popup (the
// board dimmed below it, the spinning shine, a confetti burst, the card), drawn
// by the rasterizer into an offscreen picture at 540 x 960. The budget at 60 fps is
// 16.7 ms. Counters say what the frame's draw list is made of.
//   DECANT_ASSET_DIR=assets decant_render_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/media/Backend.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/RenderContext.h"
#include "engine/media/Rendering.h"
#include "engine/media/Sprite.h"
#include "engine/media/UI.h"
#include "engine/prefs/Prefs.h"
#include "game/board/Board.h"
#include "game/board/TubeArt.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/solver/Solver.h"
#include "game/ui/Effects.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/Scenes.h"

using namespace decant;

namespace {

bool StepUntil(engine::HeadlessDriver& d, const std::function<bool()>& done, int maxFrames = 900) {
  for (int i = 0; i < maxFrames && !done(); ++i) d.Step(1);
  return done();
}

// Plays level 12 to its end with the solver's moves; returns with the popup up.
WinPopup* SolveToPopup(engine::HeadlessDriver& driver) {
  engine::Prefs::UseInMemoryForTests();
  PlayerData::SetInt("Easy_Level_Complete", 11);
  // Far from any interstitial or rate prompt, which would cover the popup.
  PlayerData::SetPlayCount(1);
  engine::Random::Seed(7);
  RegisterGameScenes();
  decant::LevelToPlay next;
  next.level = LevelStore::LoadLevel(GameDifficulty::Easy, 12);
  // The menu scene first: it makes the popups that live across scenes.
  driver.LoadScene(SceneChanger::kMenuScene);
  driver.Step(30);
  PlayerData::levelToPlay = next;
  driver.LoadScene(SceneChanger::kGameScene);
  driver.Step(30);
  Board* board = Board::Instance;
  if (board == nullptr) throw std::runtime_error("no board");
  BoardState level;
  for (const LevelColumn& column : *board->Level().map) level.tubes.emplace_back(column.begin(), column.end());
  for (const Move& m : solver::Solve(level).moves) {
    driver.PressAtWorld(board->TapPoint(static_cast<std::size_t>(m.from)));
    driver.Step(15);
    driver.PressAtWorld(board->TapPoint(static_cast<std::size_t>(m.to)));
    StepUntil(driver, [board] { return board->IsAtRest(); });
  }
  WinPopup* popup = LevelCompleteController::Instance ? LevelCompleteController::Instance->parts.winPopup : nullptr;
  if (popup == nullptr || !StepUntil(driver, [popup] { return popup->CurrentState() == PanelState::Show; }))
    throw std::runtime_error("the level-complete popup did not show");
  return popup;
}

void CountDrawList(benchmark::State& state) {
  engine::FrameDraw frame;
  engine::BuildFrame(frame, 540, 960);
  using Kind = engine::DrawList::Command::Kind;
  double fills = 0, copies = 0, triangleRuns = 0, triangles = 0, blendedArea = 0;
  for (const auto& c : frame.list.commands()) {
    if (c.kind == Kind::Fill) ++fills;
    if (c.kind == Kind::Copy) ++copies;
    if (c.kind == Kind::Triangles) {
      ++triangleRuns;
      triangles += c.indexCount / 3;
    }
    if (c.kind != Kind::Triangles) blendedArea += static_cast<double>(c.dst.w) * c.dst.h;
  }
  state.counters["fills"] = fills;
  state.counters["copies"] = copies;
  state.counters["tri_runs"] = triangleRuns;
  state.counters["triangles"] = triangles;
  // Pixels covered by rectangles, in screens of 540 x 960.
  state.counters["rect_screens"] = blendedArea / (540.0 * 960.0);
}

// One play-through for every run of the benchmarks: the game's screens are
// built once per process, as in the game.
engine::HeadlessDriver& Driver() {
  static engine::HeadlessDriver& driver = *new engine::HeadlessDriver();
  return driver;
}
WinPopup* Popup() {
  static WinPopup* popup = [] {
    WinPopup* p = SolveToPopup(Driver());
    Driver().Step(24);
    return p;
  }();
  return popup;
}

// The popup's first seconds, while the confetti flies: a fresh burst is
// started (untimed) every two seconds so every measured frame has one.
template <class StepFrame>
void RunPopupFrames(benchmark::State& state, StepFrame step) {
  WinPopup* popup = Popup();
  int frames = 0;
  for (auto _ : state) {
    if (++frames % 120 == 0 && popup->parts.winEffect.valid()) {
      state.PauseTiming();
      engine::GameObject* burst =
          engine::Instantiate(popup->parts.winEffect, engine::Vec3{0.0f, 2.0f, 0.0f}, engine::Quat::Identity());
      burst->AddComponent<TimedDestroy>()->Arm(2.5f);
      state.ResumeTiming();
    }
    step();
  }
  CountDrawList(state);
}

// Headless: the rasterizer drawing into an offscreen picture.
void BM_LevelCompletePopupFrame(benchmark::State& state) {
  Popup();
  RunPopupFrames(state, [] { Driver().Step(1); });
}
BENCHMARK(BM_LevelCompletePopupFrame)->Unit(benchmark::kMicrosecond);

// The popup opening again and again (untimed between openings): the frames
// of its show animation, when the card fades and grows over the board and
// nothing on top of the board stays the same from frame to frame.
void BM_LevelCompletePopupOpening(benchmark::State& state) {
  WinPopup* popup = Popup();
  constexpr int kOpeningFrames = 24;
  int frames = 0;
  for (auto _ : state) {
    if (frames++ % kOpeningFrames == 0) {
      state.PauseTiming();
      PlayerData::SetPlayCount(1);  // no interstitial or rate prompt on top
      popup->Hide(false, {});
      Driver().Step(1);
      popup->Show(true, {});
      state.ResumeTiming();
    }
    Driver().Step(1);
  }
}
BENCHMARK(BM_LevelCompletePopupOpening)->Unit(benchmark::kMicrosecond);

// In a window, presented: run under a display (SDL_VIDEODRIVER=x11
// SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 under
// xvfb-run -a -s "-screen 0 1080x1920x24"): the rasterizer draws into the
// window's surface and presents the changed rectangles.
void BM_LevelCompletePopupFrameWindow(benchmark::State& state) {
  const char* video = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") || !video || std::string(video) == "dummy") {
    state.SkipWithError("needs a display (SDL_VIDEODRIVER=x11 under xvfb-run)");
    for (auto _ : state) {
    }
    return;
  }
  Popup();
  static engine::WindowBackend& window = *new engine::WindowBackend(540, 960, "render bench");
  static engine::FrameStepper stepper;
  state.SetLabel(window.rendererName());
  RunPopupFrames(state, [] {
    SDL_PumpEvents();
    if (stepper.Step(window.context(), 1.0f / 60.0f)) window.Present();
  });
}
BENCHMARK(BM_LevelCompletePopupFrameWindow)->Unit(benchmark::kMicrosecond);

// Twelve tilted, tinted tube pictures (a board in the middle of many pours),
// drawn whole by the rasterizer (0) and, for comparison, by SDL's software
// renderer with per-vertex colouring (1).
void BM_TiltedTubes(benchmark::State& state) {
  engine::HeadlessDriver driver;
  decant::AddTubeArt();
  const engine::Texture tube = engine::Sprites::Get("tube").texture();
  engine::DrawList list;
  for (int k = 0; k < 12; ++k) {
    const float a = 0.5f + 0.05f * static_cast<float>(k), cx = 70.0f + 130.0f * static_cast<float>(k % 4),
                cy = 200.0f + 250.0f * static_cast<float>(k / 4), hw = 26, hh = 82;
    auto at = [&](float x, float y) {
      return SDL_FPoint{cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a)};
    };
    const SDL_FPoint pos[4] = {at(-hw, hh), at(hw, hh), at(hw, -hh), at(-hw, -hh)};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.AddQuad(tube, pos, uv, SDL_Color{232, 244, 255, 208});
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
  if (state.range(0) == 0) {
    engine::RenderContext ctx(surface);
    for (auto _ : state) {
      ctx.Clear(SDL_Color{0, 0, 0, 255});
      ctx.Submit(list);
    }
  } else {
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    const engine::Image& img = tube.image();
    SDL_Texture* tex =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width(), img.height());
    SDL_UpdateTexture(tex, nullptr, img.data(), img.pitch());
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
      SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
      SDL_RenderClear(sdl);
      for (const auto& c : list.commands())
        SDL_RenderGeometry(sdl, tex, list.vertices().data(), static_cast<int>(list.vertices().size()),
                           list.indices().data() + c.firstIndex, c.indexCount);
      SDL_RenderFlush(sdl);
    }
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(sdl);
  }
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_TiltedTubes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Headless unless a window driver is named (the window benchmark).
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
