#pragma once
// Solver for tube-pouring boards, under exactly the pouring rules of the game's
// board: the lifted tube's top run of one colour flows into an empty tube, or onto
// the same colour in a tube that is not full, as much as fits; a board is won when
// no tube mixes colours and no colour is split over two tubes.
//
// Used by the level tool to prove levels solvable and count their moves, and by
// the game for autoplay: the moves it returns index tubes in the board's own
// order, so they can be fed to the board as taps one pour at a time.
//
// Pure C++: no engine or data-layer dependency. The board and its pouring
// rules are the plain board model (game/model).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/model/BoardState.h"

namespace decant::solver {

// Layers a tube holds.
inline constexpr int kCapacity = 4;
// Largest board the solver takes (a 14-tube level plus the extra tube fits).
inline constexpr int kMaxTubes = 16;
// Largest number of distinct colours on one board.
inline constexpr int kMaxColours = 15;

// Throws std::invalid_argument when the board cannot be solved by this solver at
// all: more than kMaxTubes tubes, a tube above capacity, a negative colour id or
// more than kMaxColours colours. The message says which.
void Validate(const BoardState& level);

// Number of single-colour runs over all tubes, and the number of distinct colours.
// Their difference is a lower bound on the pours still needed: one pour merges at
// most one pair of runs.
int CountRuns(const BoardState& level);
int CountColours(const BoardState& level);

// Replays `moves` from `level` under the rules. Returns an empty string when every
// move is accepted and the board ends won, otherwise what went wrong and where.
std::string CheckSolution(BoardState level, const std::vector<Move>& moves);

// ---- The search ------------------------------------------------------------------

struct Options {
  // Wall-clock limit for the whole call; zero means none. The shortest-path
  // search may use the first half, the fast search the rest. A limit makes results
  // depend on machine speed: leave it at zero where they must be reproducible.
  std::chrono::milliseconds timeBudget{0};
  // States the shortest-path search may store before it gives up proving
  // optimality and hands over to the fast search. A stored state costs about 100
  // bytes (2 million: about 200 MB).
  std::uint64_t nodeLimit = 2'000'000;
  // States the fast fallback search may store.
  std::uint64_t fallbackNodeLimit = 2'000'000;
  // False skips the shortest-path search: only the fast search runs.
  bool tryOptimal = true;
  // Raised by another thread, ends the search soon after (it then gives up as
  // at a limit: neither solved nor unsolvable). Not owned; may be null.
  const std::atomic<bool>* stop = nullptr;
};

struct Stats {
  std::uint64_t expanded = 0;   // states whose pours were generated
  std::uint64_t generated = 0;  // child states produced (before duplicate removal)
  std::uint64_t stored = 0;     // distinct states kept
  double seconds = 0.0;
  int lowerBound = 0;          // runs - colours at the start
  int startBranching = 0;      // useful pours at the start (after pruning)
  double meanBranching = 0.0;  // useful pours per state along the solution
};

struct Result {
  bool solved = false;
  bool optimal = false;     // `moves` is a shortest solution
  bool unsolvable = false;  // every reachable state was searched: no solution exists
  std::vector<Move> moves;  // in the board's own tube order
  Stats stats;
};

// Solves `level` from its current contents. Throws what Validate throws.
// A board that is already won gives solved, optimal and no moves.
Result Solve(const BoardState& level, const Options& options = {});

// The same solve a slice at a time, for a program with no thread to spare: each
// Step searches on from where the last one paused. The time limit counts the
// time spent in steps, not the time between them.
class SolveRun {
 public:
  // Throws what Validate throws.
  SolveRun(const BoardState& level, const Options& options = {});
  ~SolveRun();
  SolveRun(const SolveRun&) = delete;
  SolveRun& operator=(const SolveRun&) = delete;
  // Searches until the solve ends (true: result() is final) or until `pauseAt`
  // passes (false: call again to go on); no pause with nullopt.
  bool Step(std::optional<std::chrono::steady_clock::time_point> pauseAt);
  const Result& result() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace decant::solver
