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

namespace {

using decant::Board;
using decant::Tube;

// Two mixed tubes keep the board from ever being won; six pairs of one colour
// each pour between themselves.
decant::Level BusyLevel() {
  const std::vector<std::vector<int>> columns = {{0, 1}, {1, 0}, {2, 2}, {2},    {3, 3}, {3},    {4, 4},
                                                 {4},    {5, 5}, {5},    {6, 6}, {6},    {7, 7}, {7}};
  auto map = std::make_shared<std::vector<decant::LevelColumn>>();
  for (const auto& c : columns)
    map->push_back(decant::LevelColumn{std::make_shared<const std::vector<std::int32_t>>(c)});
  return decant::Level{7, map};
}

// Feeds the next tap (at most one press a frame): the partner of a lifted tube,
// else the fuller tube of the next pair at rest.
class Player {
 public:
  explicit Player(Board* board) : board_(board) {}

  void PressIfNeeded() {
    const auto& tubes = board_->Tubes();
    for (std::size_t pair = 0; pair < 6; ++pair) {
      Tube* a = tubes[2 + 2 * pair];
      Tube* b = tubes[3 + 2 * pair];
      if (a->IsLifted()) return Press(b);
      if (b->IsLifted()) return Press(a);
    }
    for (std::size_t k = 0; k < 6; ++k) {
      const std::size_t pair = (next_ + k) % 6;
      Tube* a = tubes[2 + 2 * pair];
      Tube* b = tubes[3 + 2 * pair];
      if (a->HoldCount() > 0 || b->HoldCount() > 0) continue;
      next_ = (pair + 1) % 6;
      return Press(a->TotalAmount() >= b->TotalAmount() ? a : b);
    }
  }

  int pours() const {
    int n = 0;
    for (std::size_t i = 0; i < board_->Tubes().size(); ++i) n += board_->Marks(i).pouring ? 1 : 0;
    return n;
  }

 private:
  void Press(Tube* t) {
    const engine::Vec2 w = t->TapPoint();
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint({w.x, w.y, 0.0f});
    engine::Input::FeedPrimary({s.x, s.y}, true);
    engine::Input::FeedPrimary({s.x, s.y}, false);
  }

  Board* board_;
  std::size_t next_ = 0;
};

void Prepare() {
  engine::Prefs::UseInMemoryForTests();
  decant::PlayerData::levelToPlay = decant::LevelToPlay{decant::GameDifficulty::Easy, BusyLevel()};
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
