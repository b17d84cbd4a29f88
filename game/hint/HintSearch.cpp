/*
 * Turns solver runs into hint answers. PositionAnalysis settles won and dead-end boards in its
 * constructor and otherwise steps a SolveRun until it yields a result. SolutionPath keeps the
 * boards along a shortest solution, and AnalyseAlong looks there before it starts a search.
 */
#include "game/hint/HintSearch.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace decant {

solver::Options HintSearchOptions(std::uint64_t storedStates) {
  solver::Options options;
  options.nodeLimit = storedStates;
  options.fallbackNodeLimit = storedStates;
  options.timeBudget = std::chrono::milliseconds(3000);
  return options;
}

std::chrono::microseconds HintSliceLength() {
  return std::chrono::microseconds(2000);
}

HintAnswer AnalysePosition(const BoardState& level, const solver::Options& options) {
  PositionAnalysis analysis(level, options);
  analysis.Step(std::nullopt);
  return analysis.answer();
}

PositionAnalysis::PositionAnalysis(const BoardState& level, const solver::Options& options) {
  // Both early returns leave `_run` null, so the first Step() reports the answer as ready.
  if (IsSolved(level)) {
    _answer.verdict = HintVerdict::Won;
    return;
  }
  if (IsDeadEnd(level)) {
    _answer.verdict = HintVerdict::Lost;
    return;
  }
  try {
    _run = std::make_unique<solver::SolveRun>(level, options);
  } catch (const std::exception&) {
    // a board the solver does not take: no hint, no verdict
  }
}

bool PositionAnalysis::Step(std::optional<std::chrono::steady_clock::time_point> pauseAt) {
  if (!_run) return true;
  try {
    if (!_run->Step(pauseAt)) return false;
  } catch (const std::exception&) {
    // A solver that throws midway ends the analysis; the verdict stays Unknown.
    _run.reset();
    return true;
  }
  solver::Result result = _run->result();
  if (result.solved && !result.moves.empty()) {
    _answer.verdict = HintVerdict::Move;
    _answer.move = result.moves.front();
    _answer.optimal = result.optimal;
    _answer.movesLeft = static_cast<int>(result.moves.size());
    // Moved last, since the first move and the count are read from the same list. A solution not
    // known to be shortest is not kept, because Find() reports its answers as optimal.
    if (result.optimal) _shortest = std::move(result.moves);
  } else if (result.unsolvable) {
    _answer.verdict = HintVerdict::Lost;
  }
  _run.reset();
  return true;
}

void SolutionPath::Remember(const BoardState& start, const std::vector<Move>& moves) {
  _positions.clear();
  _moves.clear();
  BoardState at = start;
  for (const Move& m : moves) {
    _positions.push_back(at);
    _moves.push_back(m);
    ApplyMove(at, m);
  }
}

std::optional<HintAnswer> SolutionPath::Find(const BoardState& position) const {
  for (std::size_t i = 0; i < _positions.size(); ++i) {
    if (_positions[i] != position) continue;
    HintAnswer answer;
    answer.verdict = HintVerdict::Move;
    answer.move = _moves[i];
    answer.optimal = true;
    // With five moves kept, the board at index 2 has three left, counting the one returned.
    answer.movesLeft = static_cast<int>(_moves.size() - i);
    return answer;
  }
  return std::nullopt;
}

HintAnswer AnalyseAlong(SolutionPath& path, const BoardState& level, const solver::Options& options) {
  if (std::optional<HintAnswer> known = path.Find(level)) return *known;
  PositionAnalysis analysis(level, options);
  analysis.Step(std::nullopt);
  // When the search yields no shortest solution, the path kept earlier stays in place.
  if (!analysis.shortest().empty()) path.Remember(level, analysis.shortest());
  return analysis.answer();
}

}  // namespace decant
