#pragma once
// The board of a level in play as a plain value: every tube as a stack of whole
// colour units, the capacity of a tube, and whether the extra tube was added.
// The rules of a pour, the win test and the dead-end test are functions on it.
// The scene draws this value; nothing here knows of scene objects.

#include <cstdint>
#include <vector>

namespace decant {

// A liquid colour: an index into the colour table. -1 names no colour.
using ColorId = std::int32_t;
inline constexpr ColorId kNoColor = -1;

// One tube's colour units, bottom first; its size is the amount it holds.
using TubeUnits = std::vector<ColorId>;

struct BoardState {
  std::vector<TubeUnits> tubes;  // in board order
  int capacity = 4;              // units a tube holds
  bool extraTubeAdded = false;   // the last tube is the extra one
  friend bool operator==(const BoardState&, const BoardState&) = default;
};

// One pour: tube `from` into tube `to`, indices into BoardState::tubes.
struct Move {
  int from = 0;
  int to = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

// The colour on top of a tube, kNoColor when it is empty.
ColorId TopColor(const TubeUnits& tube);
// The units of the top colour that lie together on top (0 for an empty tube).
int TopRun(const TubeUnits& tube);
bool IsFull(const BoardState& state, int tube);

// The units a pour from `from` into `to` moves: the source's top run or as
// much as fits, whichever is less; 0 when the board refuses it (same tube,
// empty source, target full or topped with another colour). Throws
// std::out_of_range for an index outside the board.
int PourAmount(const BoardState& state, int from, int to);

// Applies one pour and returns the units moved. Throws std::invalid_argument
// when the board refuses it, std::out_of_range for a bad index.
int ApplyMove(BoardState& state, Move move);

// Every pour the board accepts, sources in board order, then targets.
std::vector<Move> LegalMoves(const BoardState& state);

// Won: no tube mixes colours and no colour sits in two tubes (empty tubes
// count as neither).
bool IsSolved(const BoardState& state);

// Not won and no pour possible at all.
bool IsDeadEnd(const BoardState& state);

// The board with the extra (empty) tube at the end. Throws std::logic_error
// when it was added already.
BoardState WithExtraTube(BoardState state);

}  // namespace decant
