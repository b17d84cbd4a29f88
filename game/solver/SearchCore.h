#pragma once
// Internals of the solver: the packed board state and the best-first search over
// it. Solver.h is the interface; this header is for the solver's own files and its
// tests.
//
// A tube is 16 bits, one nibble per layer from the bottom (nibble 0 = layer 0), a
// nibble holding colour + 1 and 0 for no layer. A state is the tubes sorted in
// descending order, so two boards that differ only in tube order share one state
// (and empty tubes gather at the end); 16 tubes make a 32-byte key.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "game/solver/Solver.h"

namespace decant::solver::detail {

using Tube = std::uint16_t;

struct State {
  std::array<Tube, kMaxTubes> t{};
  friend bool operator==(const State& a, const State& b) {
    std::uint64_t x[4];
    std::uint64_t y[4];
    std::memcpy(x, a.t.data(), sizeof x);
    std::memcpy(y, b.t.data(), sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
  }
};
static_assert(sizeof(State) == 32);

// The board being solved: its tube count, its start in board order and the layers
// of each colour nibble.
struct Board {
  int tubes = 0;
  int colours = 0;
  State start;                   // board order, not sorted
  std::array<int, 16> totals{};  // layers per colour nibble
};

// When a search must end: at a point in time, when a stop flag is raised, or
// never.
class Deadline {
 public:
  Deadline() = default;
  Deadline(std::optional<std::chrono::steady_clock::time_point> at, const std::atomic<bool>* stop)
      : at_(at), stop_(stop) {}
  bool Passed() const {
    if (stop_ && stop_->load(std::memory_order_relaxed)) return true;
    return at_ && std::chrono::steady_clock::now() >= *at_;
  }

 private:
  std::optional<std::chrono::steady_clock::time_point> at_;
  const std::atomic<bool>* stop_ = nullptr;
};

// Priority of a state: g * pathWeight + h * boundWeight, ties broken by lower h.
// Weights {1, 1} give the shortest-path search (the bound is admissible and
// consistent); a heavier bound weight trades length for speed.
struct Weights {
  int pathWeight = 1;
  int boundWeight = 1;
  static Weights Shortest() { return {1, 1}; }
  static Weights Fast() { return {1, 4}; }
};

struct Outcome {
  enum class Kind { Found, Exhausted, Limit } kind = Kind::Limit;
  std::vector<State> path;  // canonical states, start first, when Found
  std::uint64_t expanded = 0;
  std::uint64_t generated = 0;
  std::uint64_t stored = 0;
};

State Canonical(State s, int tubes);
// Runs over all tubes minus colours: pours still needed at least.
int Heuristic(const State& s, const Board& board);
bool IsGoal(const State& s, const Board& board);
// Useful pours from `s` after pruning (see Search).
int CountChildren(const State& s, const Board& board);
double MeanBranching(const std::vector<State>& path, const Board& board);

// Best-first search from the canonical `start`. Found with the shortest-path
// weights means the path is a shortest solution; Exhausted means no solution
// exists; Limit means `nodeLimit` states were stored or the deadline passed.
Outcome Search(const State& start, const Board& board, Weights weights, std::uint64_t nodeLimit,
               const Deadline& deadline);

// The same search run a slice at a time: Run goes on from where the last call
// paused, and ends as Search does.
class SearchRun {
 public:
  SearchRun(const State& start, const Board& board, Weights weights, std::uint64_t nodeLimit);
  ~SearchRun();
  SearchRun(const SearchRun&) = delete;
  SearchRun& operator=(const SearchRun&) = delete;
  // Searches until the search ends (true: outcome() is final), or until `pause`
  // passes (false: call again to go on). `deadline` ends it at its limit.
  bool Run(const Deadline& deadline, const Deadline& pause);
  const Outcome& outcome() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Turns a path of canonical states into pours on the board in its own tube order.
std::vector<Move> ToBoardMoves(const Board& board, const std::vector<State>& path);

}  // namespace decant::solver::detail
