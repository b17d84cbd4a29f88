// CPU time of one busy frame of the board: 14 tubes, pours running in six pairs
// of tubes at once (each pair pours back and forth for ever), taps arriving as a
// fast player makes them. Reported per frame; the frame budget is 16.7 ms.
//   decant_board_bench [--benchmark_filter=...]
// DECANT_BOARD_SHOT=FILE.png writes the busy board's picture after the warm-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/prefs/Prefs.h"
#include "game/board/Board.h"
#include "game/board/BoardScene.h"
#include "game/board/Tube.h"
#include "game/ui/SceneChanger.h"
#include "bench/board/BusyBoard.h"

namespace {

using bench::Player;
using decant::Board;

void Prepare() {
  engine::Prefs::UseInMemoryForTests();
  decant::PlayerData::levelToPlay = decant::LevelToPlay{decant::GameDifficulty::Easy, bench::BusyLevel()};
}

void WarmUp(Player& player, const std::function<void()>& frame) {
  for (int i = 0; i < 240; ++i) {
    player.PressIfNeeded();
    frame();
  }
}

// Board logic: taps, routines, tweens, layers; no drawing.
void BM_BusyBoardFrameLogic(benchmark::State& state) {
  engine::Engine::ResetForTests();
  engine::Time::SetFixedStep(1.0f / 60.0f);
  Prepare();
  decant::BuildBoard();
  engine::Engine::Tick();
  Player player(Board::Instance);
  WarmUp(player, [] { engine::Engine::Tick(); });
  double inFlight = 0;
  for (auto _ : state) {
    player.PressIfNeeded();
    engine::Engine::Tick();
    inFlight += player.pours();
  }
  state.counters["pours_in_flight"] = inFlight / static_cast<double>(state.iterations());
  engine::Engine::ResetForTests();
}
BENCHMARK(BM_BusyBoardFrameLogic)->Unit(benchmark::kMicrosecond);

// The whole frame as the game runs it, drawn by the rasterizer into an
// offscreen picture of width x height (args 0, 1), smooth (arg 2 = 1: edges
// anti-aliased, pictures sampled bilinearly) or sharp as before (arg 2 = 0:
// the baseline, in the same run).
void BM_BusyBoardFrameDrawn(benchmark::State& state) {
  Prepare();
  engine::HeadlessDriver driver(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  driver.context().SetSmooth(state.range(2) != 0);
  driver.BuildScene([] { decant::BuildBoard(); });
  driver.Step();
  Player player(Board::Instance);
  WarmUp(player, [&] { driver.Step(); });
  // DECANT_BOARD_SHOT=FILE.png: the picture of the busy board, to look at.
  if (const char* shot = std::getenv("DECANT_BOARD_SHOT")) driver.SaveScreenshot(shot);
  double inFlight = 0;
  for (auto _ : state) {
    player.PressIfNeeded();
    driver.Step();
    inFlight += player.pours();
  }
  state.counters["pours_in_flight"] = inFlight / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusyBoardFrameDrawn)
    ->ArgNames({"w", "h", "smooth"})
    ->Args({540, 960, 0})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Unit(benchmark::kMicrosecond);

// A board at rest at 1080 x 1920, smooth: frames run but nothing is drawn
// again (drawn_frames counts the frames that drew, after the first).
void BM_IdleBoardFrame(benchmark::State& state) {
  Prepare();
  engine::HeadlessDriver driver(1080, 1920);
  driver.BuildScene([] { decant::BuildBoard(); });
  driver.Step(120);  // the board settles
  const int before = driver.drawCount();
  for (auto _ : state) driver.Step();
  state.counters["drawn_frames"] = driver.drawCount() - before;
}
BENCHMARK(BM_IdleBoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
