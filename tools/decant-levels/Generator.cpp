#include "tools/decant-levels/Generator.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>
#include <string>

namespace decant::levels {

namespace {

// The curve: the level at which each colour count starts. Level 1 is the
// two-colour tutorial; twelve colours (fourteen tubes) is the largest board.
struct Stage {
  int first;
  int colours;
};
constexpr std::array<Stage, 11> kStages{{
    {1, 2},
    {2, 3},
    {5, 4},
    {12, 5},
    {25, 6},
    {45, 7},
    {75, 8},
    {120, 9},
    {190, 10},
    {300, 11},
    {480, 12},
}};

// Stages longer than this rise in waves of kWave levels instead of one ramp.
constexpr int kLongStage = 150;
constexpr int kWave = 30;

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

}  // namespace

LevelPlan PlanFor(int no) {
  if (no < 1 || no > kPackSize) throw std::out_of_range("level " + std::to_string(no) + " is not in the pack");
  std::size_t s = 0;
  while (s + 1 < kStages.size() && kStages[s + 1].first <= no) ++s;
  const int first = kStages[s].first;
  const int next = s + 1 < kStages.size() ? kStages[s + 1].first : kPackSize + 1;
  const int length = next - first;
  const double progress = length > 1 ? static_cast<double>(no - first) / (length - 1) : 0.0;

  LevelPlan plan;
  plan.colours = kStages[s].colours;
  plan.empties = 2;
  plan.candidates = 12;
  if (no == 1) {  // the tutorial: the gentlest two-colour board there is
    plan.empties = 1;
    plan.target = 0.0;
    plan.candidates = 24;
    return plan;
  }
  if (length <= kLongStage) {
    plan.target = Lerp(0.2, 0.8, progress);
  } else {
    // A long plateau of the largest board: waves whose floor and crest both rise.
    const double wave = static_cast<double>((no - first) % kWave) / (kWave - 1);
    plan.target = Lerp(0.15, 0.45, progress) + wave * Lerp(0.45, 0.55, progress);
    // More boards to choose from as the plateau goes on, so its crests get harder.
    plan.candidates = 12 + static_cast<int>(28 * progress);
  }
  // Every tenth level from 16 on is a breather: fewer colours, an easy board.
  // Never the first level of a stage, which already starts low.
  if (no >= 16 && no % 10 == 6 && no != first) {
    plan.breather = true;
    plan.colours = std::max(3, plan.colours - (plan.colours >= 8 ? 2 : 1));
    plan.target = 0.1;
  }
  plan.target = std::clamp(plan.target, 0.0, 1.0);
  return plan;
}

solver::Options PackSolveOptions() {
  solver::Options options;
  options.timeBudget = std::chrono::milliseconds(0);
  options.nodeLimit = 3'000'000;
  options.fallbackNodeLimit = 3'000'000;
  return options;
}

double DifficultyScore(const solver::Result& result) {
  const double moves = static_cast<double>(result.moves.size());
  const double detours = moves - result.stats.lowerBound;
  return moves + detours + 0.01 * result.stats.meanBranching;
}

BoardState ShuffledBoard(Rng& rng, int colours, int empties, int palette) {
  if (colours < 1 || colours > palette) throw std::invalid_argument("colour count outside the palette");
  // Which colours of the palette this board shows.
  std::vector<std::int32_t> ids(static_cast<std::size_t>(palette));
  std::iota(ids.begin(), ids.end(), 0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(colours); ++i) {
    std::swap(ids[i], ids[i + rng.Below(ids.size() - i)]);
  }
  ids.resize(static_cast<std::size_t>(colours));
  std::sort(ids.begin(), ids.end());

  std::vector<std::int32_t> layers;
  for (std::int32_t id : ids) layers.insert(layers.end(), solver::kCapacity, id);
  for (;;) {
    for (std::size_t i = layers.size() - 1; i > 0; --i) std::swap(layers[i], layers[rng.Below(i + 1)]);
    BoardState board;
    bool finishedTube = false;
    for (int t = 0; t < colours; ++t) {
      auto begin = layers.begin() + t * solver::kCapacity;
      board.tubes.emplace_back(begin, begin + solver::kCapacity);
      const auto& tube = board.tubes.back();
      finishedTube |= std::all_of(tube.begin(), tube.end(), [&](std::int32_t c) { return c == tube.front(); });
    }
    if (finishedTube) continue;  // a tube done from the start is a wasted tube
    board.tubes.resize(board.tubes.size() + static_cast<std::size_t>(empties));
    return board;
  }
}

MadeLevel MakeLevel(std::uint64_t seed, int no) {
  const LevelPlan plan = PlanFor(no);
  Rng rng(Mix64(seed) ^ Mix64(static_cast<std::uint64_t>(no) * 0x2545F4914F6CDD1Dull));

  struct Candidate {
    BoardState board;
    solver::Result result;
    double score;
  };
  std::vector<Candidate> candidates;
  const int maxDraws = plan.candidates * 20;
  for (int draw = 0; draw < maxDraws && static_cast<int>(candidates.size()) < plan.candidates; ++draw) {
    // The tutorial shows the first two colours of the table, the most distinct pair.
    const int palette = no == 1 ? plan.colours : kPackPalette;
    BoardState board = ShuffledBoard(rng, plan.colours, plan.empties, palette);
    solver::Result result = solver::Solve(board, PackSolveOptions());
    if (!result.solved || result.moves.empty()) continue;  // only the solver's word lets a board in
    const double score = DifficultyScore(result);
    candidates.push_back(Candidate{std::move(board), std::move(result), score});
  }
  if (candidates.empty()) throw std::runtime_error("level " + std::to_string(no) + ": no solvable board found");

  // Rank by difficulty (draw order breaks ties, so the ranking is reproducible).
  std::vector<std::size_t> order(candidates.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return candidates[a].score < candidates[b].score; });
  const auto pick = static_cast<std::size_t>(plan.target * static_cast<double>(order.size() - 1) + 0.5);
  Candidate& chosen = candidates[order[pick]];

  MadeLevel made;
  made.no = no;
  made.colours = plan.colours;
  made.moves = static_cast<int>(chosen.result.moves.size());
  made.optimal = chosen.result.optimal;
  made.lowerBound = chosen.result.stats.lowerBound;
  made.branching = chosen.result.stats.meanBranching;
  made.breather = plan.breather;
  made.board = std::move(chosen.board);
  return made;
}

}  // namespace decant::levels
