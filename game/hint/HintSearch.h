#pragma once
// What the solver says about a board: the first move of a shortest solution,
// or that the position can no longer be won. HintService asks it off the main
// thread, or a slice a frame where there is no thread to spare.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/solver/Solver.h"

namespace decant {

enum class HintVerdict {
  Move,     // `move` is the first pour of a solution (a shortest one when `optimal`)
  Lost,     // every position reachable from here was searched: none is won
  Won,      // the board is already won
  Unknown,  // the search gave up within its limits
};

struct HintAnswer {
  HintVerdict verdict = HintVerdict::Unknown;
  Move move{};
  bool optimal = false;
  int movesLeft = 0;
};

// The states each of a hint's two searches may store (the shortest-path one,
// then the fast one) when the screens' tuning gives no number of its own: small
// enough that a lost position on the largest board is proved within a few
// hundred milliseconds.
inline constexpr std::uint64_t kHintSearchStates = 400'000;

// The search limits for a hint. A search that runs out of room answers Unknown.
solver::Options HintSearchOptions(std::uint64_t storedStates = kHintSearchStates);

// Longest a hint search runs in one frame where it shares the frame's thread.
std::chrono::microseconds HintSliceLength();

// Synchronous: what the solver says about `level`.
HintAnswer AnalysePosition(const BoardState& level, const solver::Options& options = HintSearchOptions());

// The same question answered a slice at a time.
class PositionAnalysis {
 public:
  explicit PositionAnalysis(const BoardState& level, const solver::Options& options = HintSearchOptions());
  // Searches on until the answer is ready (true) or `pauseAt` passes (false).
  bool Step(std::optional<std::chrono::steady_clock::time_point> pauseAt);
  const HintAnswer& answer() const { return _answer; }
  // The whole solution, when the answer is the first move of a shortest one.
  const std::vector<Move>& shortest() const { return _shortest; }

 private:
  HintAnswer _answer;
  std::vector<Move> _shortest;
  std::unique_ptr<solver::SolveRun> _run;  // null once answered
};

// The positions along the last shortest solution found, each with the rest of
// it: the rest of a shortest solution is a shortest solution of where it
// starts, so a player who follows it is answered without another search.
class SolutionPath {
 public:
  // Keeps the positions that `moves` pass through from `start` (all but the won
  // one at the end), in place of what was kept before.
  void Remember(const BoardState& start, const std::vector<Move>& moves);
  // The answer for `position` when it lies on the kept solution.
  std::optional<HintAnswer> Find(const BoardState& position) const;

 private:
  std::vector<BoardState> _positions;
  std::vector<Move> _moves;  // _moves[i] leaves _positions[i]
};

// AnalysePosition, answered from `path` when the position lies on it; a
// shortest solution found by the search is kept there for the next question.
HintAnswer AnalyseAlong(SolutionPath& path, const BoardState& level, const solver::Options& options);

}  // namespace decant
