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
// Pure C++: no engine or data-layer dependency.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace decant::solver {

// Layers a tube holds.
inline constexpr int kCapacity = 4;
// Largest board the solver takes (a 14-tube level plus the extra tube fits).
inline constexpr int kMaxTubes = 16;
// Largest number of distinct colours on one board.
inline constexpr int kMaxColours = 15;

// A board: one entry per tube in board order, each tube's colour ids bottom first.
struct Level {
  std::vector<std::vector<std::int32_t>> tubes;
};

// One pour: tube `from` into tube `to`, both indices into Level::tubes.
struct Move {
  int from = 0;
  int to = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

// ---- The rules, as the board applies them -------------------------------------

// Throws std::invalid_argument when the board cannot be solved by this solver at
// all: more than kMaxTubes tubes, a tube above capacity, a negative colour id or
// more than kMaxColours colours. The message says which.
void Validate(const Level& level);

// Layers a pour from `from` into `to` would move; 0 when the board refuses it
// (same tube, empty source, target full or topped with another colour).
// Throws std::out_of_range for an index outside the board.
int PourAmount(const Level& level, int from, int to);

// Applies one pour and returns the layers moved. Throws std::invalid_argument when
// the board would refuse it, std::out_of_range for a bad index.
int ApplyMove(Level& level, Move move);

// The game's win test: every tube holds at most one colour and every colour sits
// in exactly one tube (empty tubes count as neither).
bool IsWon(const Level& level);

// Number of single-colour runs over all tubes, and the number of distinct colours.
// Their difference is a lower bound on the pours still needed: one pour merges at
// most one pair of runs.
int CountRuns(const Level& level);
int CountColours(const Level& level);

// Replays `moves` from `level` under the rules. Returns an empty string when every
// move is accepted and the board ends won, otherwise what went wrong and where.
std::string CheckSolution(Level level, const std::vector<Move>& moves);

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
};

struct Stats {
  std::uint64_t expanded = 0;   // states whose pours were generated
  std::uint64_t generated = 0;  // child states produced (before duplicate removal)
  std::uint64_t stored = 0;     // distinct states kept
  double seconds = 0.0;
  int lowerBound = 0;           // runs - colours at the start
  int startBranching = 0;       // useful pours at the start (after pruning)
  double meanBranching = 0.0;   // useful pours per state along the solution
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
Result Solve(const Level& level, const Options& options = {});

}  // namespace decant::solver
