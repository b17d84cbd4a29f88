#pragma once
// What the solver says about a board: the first move of a shortest solution,
// or that the position can no longer be won. HintService asks it off the main
// thread.

#include <cstdint>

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

// The search limits for a hint: small enough that a lost position on the
// largest board is proved within a few hundred milliseconds.
solver::Options HintSearchOptions();

// Synchronous: what the solver says about `level`.
HintAnswer AnalysePosition(const BoardState& level, const solver::Options& options = HintSearchOptions());

}  // namespace decant
