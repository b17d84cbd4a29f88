// The hint's answer time beside the 16.7 ms frame:
//   build/bench/hint/decant_hint_bench
// BM_HintHardestShipped: the start of the shipped 12-colour, 14-tube level with the
// longest par; BM_HintLost: a dead end on that board with pours left (the search
// must visit every position they reach to prove it); BM_HintPollPerFrame: what the main
// thread pays each frame while a search runs (the baseline the frame sees).
// "frames" is the answer time in 60 Hz frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "decant/build_settings.h"
#include "engine/resources/Resources.h"
#include "game/board/Board.h"
#include "game/data/LevelStore.h"
#include "game/hint/HintSearch.h"
#include "game/hint/HintService.h"

namespace {

namespace solver = decant::solver;
constexpr double kFrameSeconds = 1.0 / 60.0;

// The shipped 12-colour, 14-tube level with the longest par.
decant::BoardState HardestShipped(int& number) {
  const auto manifest = engine::Resources::LoadText("levels/manifest.tsv");
  if (!manifest) throw std::runtime_error("no levels/manifest.tsv in " + std::string(decant::build::kSourceAssetDir));
  std::istringstream in(*manifest);
  std::string line;
  std::getline(in, line);
  int best = -1;
  while (std::getline(in, line)) {
    int no = 0, colours = 0, tubes = 0, moves = 0;
    std::istringstream row(line);
    if ((row >> no >> colours >> tubes >> moves) && colours == 12 && tubes == 14 && moves > best) {
      best = moves;
      number = no;
    }
  }
  return decant::StartState(decant::LevelStore::LoadLevel(decant::GameDifficulty::Easy, number),
                            decant::BoardState{}.capacity);
}

// A dead end reached from the hardest shipped level by a fixed walk of random
// pours: pours are still possible, but the solver has to search every position
// they reach to prove none of them wins.
decant::BoardState LostShipped(const decant::BoardState& start, std::string& how) {
  std::mt19937 rng(11);
  for (int walk = 0; walk < 200; ++walk) {
    decant::BoardState level = start;
    for (int step = 0; step < 80; ++step) {
      const std::vector<decant::Move> legal = decant::LegalMoves(level);
      if (legal.empty()) break;
      ApplyMove(level, legal[rng() % legal.size()]);
      const decant::HintAnswer answer = decant::AnalysePosition(level);
      if (answer.verdict == decant::HintVerdict::Lost && !decant::IsDeadEnd(level)) {
        how = "walk " + std::to_string(walk) + ", pour " + std::to_string(step + 1);
        return level;
      }
      if (answer.verdict != decant::HintVerdict::Move) break;
    }
  }
  throw std::runtime_error("no dead end with pours left found");
}

void Report(benchmark::State& state, const decant::BoardState& level, decant::HintVerdict expected) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const decant::HintAnswer answer = decant::AnalysePosition(level);
    if (answer.verdict != expected) state.SkipWithError("unexpected verdict");
    benchmark::DoNotOptimize(answer);
  }
  // Answer time over the time of one frame.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["frames"] =
      seconds / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) / kFrameSeconds;
}

void BM_HintHardestShipped(benchmark::State& state) {
  int number = 0;
  const decant::BoardState level = HardestShipped(number);
  state.SetLabel("level " + std::to_string(number));
  Report(state, level, decant::HintVerdict::Move);
}
BENCHMARK(BM_HintHardestShipped)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HintLost(benchmark::State& state) {
  int number = 0;
  std::string how;
  const decant::BoardState level = LostShipped(HardestShipped(number), how);
  state.SetLabel("level " + std::to_string(number) + ", " + how);
  Report(state, level, decant::HintVerdict::Lost);
}
BENCHMARK(BM_HintLost)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread's share: reading the board's answer slot once a frame while the
// worker searches the lost board.
void BM_HintPollPerFrame(benchmark::State& state) {
  decant::HintService search;
  int number = 0;
  std::string how;
  search.Ask(LostShipped(HardestShipped(number), how));
  for (auto _ : state) benchmark::DoNotOptimize(search.Poll());
}
BENCHMARK(BM_HintPollPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Resources::SetAssetRoot(decant::build::kSourceAssetDir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
