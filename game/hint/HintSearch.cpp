#include "game/hint/HintSearch.h"

#include <algorithm>
#include <stdexcept>

namespace decant {

solver::Options HintSearchOptions() {
  solver::Options options;
  options.nodeLimit = 400'000;
  options.fallbackNodeLimit = 400'000;
  options.timeBudget = std::chrono::milliseconds(3000);
  return options;
}

HintAnswer AnalysePosition(const BoardState& level, const solver::Options& options) {
  HintAnswer answer;
  if (IsSolved(level)) {
    answer.verdict = HintVerdict::Won;
    return answer;
  }
  if (IsDeadEnd(level)) {
    answer.verdict = HintVerdict::Lost;
    return answer;
  }
  solver::Result result;
  try {
    result = solver::Solve(level, options);
  } catch (const std::exception&) {
    return answer;  // a board the solver does not take: no hint, no verdict
  }
  if (result.solved && !result.moves.empty()) {
    answer.verdict = HintVerdict::Move;
    answer.move = result.moves.front();
    answer.optimal = result.optimal;
    answer.movesLeft = static_cast<int>(result.moves.size());
  } else if (result.unsolvable) {
    answer.verdict = HintVerdict::Lost;
  }
  return answer;
}

}  // namespace decant
