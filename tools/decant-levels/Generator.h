#pragma once
// Making the shipped pack: the difficulty curve (what board each level number
// gets) and the deterministic making of one level from the pack seed.

#include <cstdint>
#include <vector>

#include "game/solver/Solver.h"
#include "tools/decant-levels/Random.h"

namespace decant::levels {

// Seed the committed pack was made with.
inline constexpr std::uint64_t kPackSeed = 20261222;
inline constexpr int kPackSize = 1490;
// Colours the pack draws from: ids 0 .. kPackPalette - 1 of the liquid colour table.
inline constexpr int kPackPalette = 12;
// Largest board at the start of a level; the extra tube makes one more.
inline constexpr int kMaxStartTubes = 14;

// What the curve asks of one level.
struct LevelPlan {
  int colours = 0;
  int empties = 0;
  // Where in the spread of candidate boards to pick, 0 the easiest, 1 the hardest.
  double target = 0.0;
  bool breather = false;
  int candidates = 0;  // solvable boards to draw and rank
};

LevelPlan PlanFor(int no);

// One made level with what the solver found out about it.
struct MadeLevel {
  int no = 0;
  BoardState board;
  int colours = 0;
  int moves = 0;
  bool optimal = false;
  int lowerBound = 0;
  double branching = 0.0;  // useful pours per state along the solution
  bool breather = false;
};

// Search limits for the pack: node limits only, so the same seed gives the same
// pack on any machine.
solver::Options PackSolveOptions();

// How hard a solved board is, for ranking candidates: its move count, with the
// pours beyond the run-merging lower bound (the detours) counted again.
double DifficultyScore(const solver::Result& result);

// Makes level `no` of the pack made from `seed`. Every level depends only on the
// seed and its own number, so levels can be made in any order and on any thread.
// Throws std::runtime_error if no solvable board turns up (not seen in practice).
MadeLevel MakeLevel(std::uint64_t seed, int no);

// A shuffled board of `colours` colours (each filling one tube) and `empties` empty
// tubes, drawn with `rng`; none of its tubes starts finished.
BoardState ShuffledBoard(Rng& rng, int colours, int empties, int palette);

}  // namespace decant::levels
