// Solver speed (states per second on the largest boards) and the time to verify
// the whole committed pack, as CI does.
//
//   build/bench/leveltool/decant_leveltool_bench
//   hyperfine 'build/tools/decant-levels/decant-levels verify assets/levels'

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

#include "decant/build_settings.h"
#include "game/solver/Solver.h"
#include "tools/decant-levels/Generator.h"
#include "tools/decant-levels/Pack.h"

namespace {

namespace levels = decant::levels;
namespace solver = decant::solver;

// Fixed, solvable boards of `colours` colours and two empty tubes.
std::vector<decant::BoardState> Boards(int colours, int count) {
  levels::Rng rng(static_cast<std::uint64_t>(colours) * 1000 + 1);
  std::vector<decant::BoardState> boards;
  while (static_cast<int>(boards.size()) < count) {
    decant::BoardState level = levels::ShuffledBoard(rng, colours, 2, levels::kPackPalette);
    solver::Options fast;
    fast.tryOptimal = false;
    if (solver::Solve(level, fast).solved) boards.push_back(std::move(level));
  }
  return boards;
}

void Run(benchmark::State& state, const solver::Options& options) {
  const auto boards = Boards(static_cast<int>(state.range(0)), 16);
  std::uint64_t expanded = 0;
  std::uint64_t generated = 0;
  std::uint64_t moves = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const solver::Result result = solver::Solve(boards[i++ % boards.size()], options);
    if (!result.solved) state.SkipWithError("board not solved");
    expanded += result.stats.expanded;
    generated += result.stats.generated;
    moves += result.moves.size();
    benchmark::DoNotOptimize(result.moves.data());
  }
  state.counters["expanded/s"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kIsRate);
  state.counters["generated/s"] = benchmark::Counter(static_cast<double>(generated), benchmark::Counter::kIsRate);
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}

void BM_SolveShortest(benchmark::State& state) {
  Run(state, solver::Options{});
}
BENCHMARK(BM_SolveShortest)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_SolveFast(benchmark::State& state) {
  solver::Options options;
  options.tryOptimal = false;
  Run(state, options);
}
BENCHMARK(BM_SolveFast)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMillisecond);

// The whole committed pack, with the thread count of a small CI machine and with
// every core.
void BM_VerifyCommittedPack(benchmark::State& state) {
  levels::VerifyOptions options;
  options.dir = std::filesystem::path(decant::build::kSourceAssetDir) / "levels";
  options.expectCount = levels::kPackSize;
  options.threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const levels::VerifyReport report = levels::VerifyPack(options);
    if (!report.errors.empty()) state.SkipWithError(report.errors.front().c_str());
  }
}
BENCHMARK(BM_VerifyCommittedPack)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One level made as the pack makes it (a late, largest-board level).
void BM_MakeLevel(benchmark::State& state) {
  const int no = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(levels::MakeLevel(levels::kPackSeed, no).moves);
}
BENCHMARK(BM_MakeLevel)->Arg(100)->Arg(1490)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
