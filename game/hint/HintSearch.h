#pragma once
// What the solver says about the board in play: the first move of a shortest
// solution, or that the position can no longer be won. The search runs on a
// worker thread; the main thread polls for its answer once a frame, so a hard
// position never holds up a frame.

#include <cstdint>
#include <memory>
#include <optional>

#include "game/solver/Solver.h"

namespace decant {

class Board;

// The board's tubes in board order, each tube's colour ids bottom first.
solver::Level ReadBoardContents(const Board& board);

enum class HintVerdict {
  Move,     // `move` is the first pour of a solution (a shortest one when `optimal`)
  Lost,     // every position reachable from here was searched: none is won
  Won,      // the board is already won
  Unknown,  // the search gave up within its limits
};

struct HintAnswer {
  HintVerdict verdict = HintVerdict::Unknown;
  solver::Move move{};
  bool optimal = false;
  int movesLeft = 0;
};

// True when no pour at all is possible from this position (nothing to try).
bool NoPourPossible(const solver::Level& level);

// The search limits for a hint: small enough that a lost position on the
// largest board is proved within a few hundred milliseconds.
solver::Options HintSearchOptions();

// Synchronous: what the solver says about `level`.
HintAnswer AnalysePosition(const solver::Level& level, const solver::Options& options = HintSearchOptions());

// Searches on a worker thread of its own. Start replaces the question; an
// answer to an older question is dropped.
class HintSearch {
 public:
  HintSearch() = default;
  HintSearch(const HintSearch&) = delete;
  HintSearch& operator=(const HintSearch&) = delete;
  ~HintSearch();

  void Start(const solver::Level& level, const solver::Options& options = HintSearchOptions());
  // The answer to the latest question once it is ready (once), else nothing.
  std::optional<HintAnswer> Poll();
  bool Busy() const;
  // The position the latest question was about.
  const solver::Level& Question() const { return _question; }

 private:
  struct Job;
  std::shared_ptr<Job> _job;
  solver::Level _question;
};

}  // namespace decant
