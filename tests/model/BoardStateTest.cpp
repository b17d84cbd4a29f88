/*
 * Pins the pour rules of a board value with small literal boards: how much a pour moves, what
 * applying it changes or throws, and when a board is won or stuck. Tubes are written bottom to
 * top, so the last element is the top unit. Table rows each build their own boards, so no state
 * passes between them, and the row's text labels a failure.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "game/model/BoardState.h"

namespace decant {
namespace {

BoardState Board(std::vector<TubeUnits> tubes, int capacity = 4) {
  return BoardState{std::move(tubes), capacity};
}

TEST(BoardStateMoves, PourAmountIsTheTopRunOrWhatFits) {
  struct Case {
    const char* what;
    TubeUnits src, dst;
    int capacity;
    int expected;
  };
  // The expected amount is the smaller of top run and free room, or 0 if the colours differ. In
  // the second row the run is 3 and the room 4 - 2 = 2, so 2 units move.
  const Case cases[] = {
      {"whole four-unit run into an empty tube", {1, 1, 1, 1}, {}, 4, 4},
      {"three on top, room for two", {2, 1, 1, 1}, {3, 1}, 4, 2},
      {"only the top run moves", {1, 2, 1}, {}, 4, 1},
      {"one unit onto the same colour", {2, 1}, {1}, 4, 1},
      {"other colour on top", {1, 2}, {1}, 4, 0},
      {"full target of the same colour", {1}, {2, 1, 1, 1}, 4, 0},
      {"empty source", {}, {}, 4, 0},
      {"tubes of three: room for one", {1, 1}, {1, 1}, 3, 1},
      {"tubes of three: a three-unit target is full", {1}, {1, 1, 1}, 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PourAmount(Board({c.src, c.dst}, c.capacity), 0, 1), c.expected) << c.what;
  }
  // Pouring a tube onto itself gives 0, but an index off the board throws.
  const BoardState state = Board({{1}, {}});
  EXPECT_EQ(PourAmount(state, 0, 0), 0);
  EXPECT_THROW(PourAmount(state, 0, 2), std::out_of_range);
  EXPECT_THROW(PourAmount(state, -1, 1), std::out_of_range);
}

TEST(BoardStateMoves, ApplyMoveGoesFromStateToStateAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::vector<TubeUnits> before;
    Move move;
    std::vector<TubeUnits> after;
  };
  const Case cases[] = {
      {"part of a run", {{2, 1, 1, 1}, {3, 1}, {}}, {0, 1}, {{2, 1}, {3, 1, 1, 1}, {}}},
      {"a whole tube into an empty one", {{1, 1}, {}}, {0, 1}, {{}, {1, 1}}},
      {"backwards in board order", {{}, {2, 1}}, {1, 0}, {{1}, {2}}},
  };
  for (const Case& c : cases) {
    BoardState state = Board(c.before);
    const int moved = ApplyMove(state, c.move);
    EXPECT_EQ(state, Board(c.after)) << c.what;
    // The amount is asked of a fresh board, since the pour has already changed state.
    EXPECT_EQ(moved, PourAmount(Board(c.before), c.move.from, c.move.to)) << c.what;
  }
  BoardState full = Board({{2, 1}, {3, 1, 1, 1}, {}});
  // This copy shows that none of the three throwing calls leaves a partial pour behind.
  const BoardState before = full;
  EXPECT_THROW(ApplyMove(full, Move{0, 1}), std::invalid_argument);  // target full
  EXPECT_THROW(ApplyMove(full, Move{2, 0}), std::invalid_argument);  // empty source
  EXPECT_THROW(ApplyMove(full, Move{0, 3}), std::out_of_range);
  EXPECT_EQ(full, before);
}

TEST(BoardStateMoves, LegalMovesAreEveryAcceptedPourInBoardOrder) {
  // Ordered by source, then target. Tube 2 is empty, so it appears only as a target.
  EXPECT_EQ(LegalMoves(Board({{1, 2}, {2}, {}})), (std::vector<Move>{{0, 1}, {0, 2}, {1, 0}, {1, 2}}));
  EXPECT_TRUE(LegalMoves(Board({{1, 2, 1, 2}, {2, 1, 2, 1}})).empty());
}

TEST(BoardStateTests, SolvedAndDeadEnd) {
  struct Case {
    const char* what;
    std::vector<TubeUnits> tubes;
    bool solved;
    bool deadEnd;
  };
  // A dead end needs both no pour left and no win, which the last row separates from plain lack of
  // moves.
  const Case cases[] = {
      {"sorted, empty tubes left over", {{1, 1, 1, 1}, {}, {2, 2, 2, 2}, {}}, true, false},
      {"amounts are not compared with the capacity", {{1, 1}, {2}}, true, false},
      {"one colour in two tubes", {{1, 1}, {1, 1}}, false, false},
      {"a mixed tube with room", {{1, 1, 2, 2}, {}}, false, false},
      {"full and mixed, no pour left", {{1, 2, 1, 2}, {2, 1, 2, 1}}, false, true},
      {"sorted and full: no pour, still won", {{1, 1, 1, 1}, {2, 2, 2, 2}}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSolved(Board(c.tubes)), c.solved) << c.what;
    EXPECT_EQ(IsDeadEnd(Board(c.tubes)), c.deadEnd) << c.what;
  }
}

TEST(BoardStateTests, TheExtraTubeIsAddedOnceEmptyAndTakesAnyColour) {
  // Both tubes are full, so only the added one can give room.
  const BoardState start = Board({{1, 2, 1, 2}, {2, 1, 2, 1}});
  ASSERT_TRUE(IsDeadEnd(start));
  const BoardState more = WithExtraTube(start);
  EXPECT_TRUE(more.extraTubeAdded);
  ASSERT_EQ(more.tubes.size(), 3u);
  EXPECT_TRUE(more.tubes[2].empty());
  EXPECT_FALSE(IsDeadEnd(more));
  EXPECT_NE(more, start);
  EXPECT_THROW(WithExtraTube(more), std::logic_error);
}

TEST(BoardStateTests, TopOfATube) {
  EXPECT_EQ(TopColor({}), kNoColor);
  EXPECT_EQ(TopRun({}), 0);
  EXPECT_EQ(TopColor({3, 1, 1}), 1);
  // The 3 ends the run, so the 1 beneath it is not counted.
  EXPECT_EQ(TopRun({1, 3, 1, 1}), 2);
}

}  // namespace
}  // namespace decant
