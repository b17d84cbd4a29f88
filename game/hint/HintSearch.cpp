#include "game/hint/HintSearch.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace decant {

solver::Options HintSearchOptions() {
  solver::Options options;
  options.nodeLimit = 400'000;
  options.fallbackNodeLimit = 400'000;
  options.timeBudget = std::chrono::milliseconds(3000);
  return options;
}

namespace {

// What the solver says about `level`, with the solution it found (if any) in `moves`.
HintAnswer Analyse(const BoardState& level, const solver::Options& options, std::vector<Move>* moves) {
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
    if (moves != nullptr && result.optimal) *moves = std::move(result.moves);
  } else if (result.unsolvable) {
    answer.verdict = HintVerdict::Lost;
  }
  return answer;
}

}  // namespace

HintAnswer AnalysePosition(const BoardState& level, const solver::Options& options) {
  return Analyse(level, options, nullptr);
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
    answer.movesLeft = static_cast<int>(_moves.size() - i);
    return answer;
  }
  return std::nullopt;
}

HintAnswer AnalyseAlong(SolutionPath& path, const BoardState& level, const solver::Options& options) {
  if (std::optional<HintAnswer> known = path.Find(level)) return *known;
  std::vector<Move> moves;
  const HintAnswer answer = Analyse(level, options, &moves);
  if (!moves.empty()) path.Remember(level, moves);
  return answer;
}

}  // namespace decant
