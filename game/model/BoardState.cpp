/*
 * Applies the rules of a pour to a board passed in by the caller. PourAmount holds the whole rule:
 * ApplyMove, LegalMoves and IsDeadEnd all ask it, so a change there changes what counts as legal
 * in each of them. Nothing is remembered between calls, and ApplyMove is the one function that
 * alters the caller's board; WithExtraTube works on its own copy.
 */
#include "game/model/BoardState.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace decant {

namespace {

void CheckIndex(const BoardState& state, int index, const char* what) {
  if (index < 0 || static_cast<std::size_t>(index) >= state.tubes.size()) {
    throw std::out_of_range(std::string(what) + " tube " + std::to_string(index) + " is not on a board of " +
                            std::to_string(state.tubes.size()) + " tubes");
  }
}

}  // namespace

ColorId TopColor(const TubeUnits& tube) {
  return tube.empty() ? kNoColor : tube.back();
}

int TopRun(const TubeUnits& tube) {
  int run = 0;
  // An empty tube ends the loop before back() is read, which would be undefined there. {1, 2, 2}
  // gives 2: the count stops at the 1.
  for (auto it = tube.rbegin(); it != tube.rend() && *it == tube.back(); ++it) ++run;
  return run;
}

bool IsFull(const BoardState& state, int tube) {
  CheckIndex(state, tube, "the");
  return state.tubes[static_cast<std::size_t>(tube)].size() >= static_cast<std::size_t>(state.capacity);
}

int PourAmount(const BoardState& state, int from, int to) {
  CheckIndex(state, from, "source");
  CheckIndex(state, to, "target");
  if (from == to) return 0;
  const TubeUnits& src = state.tubes[static_cast<std::size_t>(from)];
  const TubeUnits& dst = state.tubes[static_cast<std::size_t>(to)];
  if (src.empty() || IsFull(state, to)) return 0;
  if (!dst.empty() && dst.back() != src.back()) return 0;
  // With capacity 4, a run of 3 poured onto 2 units moves min(3, 4 - 2) = 2 and leaves one unit
  // behind. The full-target test above keeps the room at 1 or more.
  return std::min(TopRun(src), state.capacity - static_cast<int>(dst.size()));
}

int ApplyMove(BoardState& state, Move move) {
  const int amount = PourAmount(state, move.from, move.to);
  if (amount == 0) {
    throw std::invalid_argument("the board refuses the pour from tube " + std::to_string(move.from) + " into tube " +
                                std::to_string(move.to));
  }
  TubeUnits& src = state.tubes[static_cast<std::size_t>(move.from)];
  TubeUnits& dst = state.tubes[static_cast<std::size_t>(move.to)];
  // Read before the resize, which removes the units it comes from. The two references name
  // different tubes, because PourAmount gives 0 for a tube poured into itself.
  const ColorId colour = src.back();
  src.resize(src.size() - static_cast<std::size_t>(amount));
  dst.insert(dst.end(), static_cast<std::size_t>(amount), colour);
  return amount;
}

std::vector<Move> LegalMoves(const BoardState& state) {
  std::vector<Move> moves;
  const int n = static_cast<int>(state.tubes.size());
  for (int from = 0; from < n; ++from)
    for (int to = 0; to < n; ++to)
      if (PourAmount(state, from, to) > 0) moves.push_back({from, to});
  return moves;
}

bool IsSolved(const BoardState& state) {
  std::set<ColorId> seen;
  for (const TubeUnits& tube : state.tubes) {
    if (tube.empty()) continue;
    if (std::any_of(tube.begin(), tube.end(), [&](ColorId c) { return c != tube.front(); })) return false;
    // insert reports false for a colour already seen, so {1, 1} beside {1} is not solved though
    // neither tube is mixed. A tube need not be full to pass.
    if (!seen.insert(tube.front()).second) return false;
  }
  return true;
}

bool IsDeadEnd(const BoardState& state) {
  // A won board may have no pour left either, so the win is ruled out first.
  if (IsSolved(state)) return false;
  const int n = static_cast<int>(state.tubes.size());
  for (int from = 0; from < n; ++from)
    for (int to = 0; to < n; ++to)
      if (PourAmount(state, from, to) > 0) return false;
  return true;
}

BoardState WithExtraTube(BoardState state) {
  if (state.extraTubeAdded) throw std::logic_error("the board has its extra tube already");
  state.tubes.emplace_back();
  state.extraTubeAdded = true;
  return state;
}

}  // namespace decant
