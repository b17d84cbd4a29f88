// The solver's moves, tapped into the game's own board one pour at a time, win
// shipped levels: the solver's rules and tube order are the board's.
#include <gtest/gtest.h>

#include "game/data/LevelStore.h"
#include "game/solver/Solver.h"
#include "tests/board/BoardFixture.h"
#include "tools/decant-levels/Pack.h"

namespace decant::testing {
namespace {

class AutoplayTest : public BoardFixture {
 protected:
  // Taps every move (source, then target), letting each pour finish first, then
  // waits out the delayed win handling. True when the board was won.
  bool Play(const std::vector<Move>& moves) {
    bool finished = false;
    Board::LevelFinished.Subscribe([&] { finished = true; });
    for (const Move& m : moves) {
      Tap(static_cast<std::size_t>(m.from));
      Tap(static_cast<std::size_t>(m.to));
      Settle();
      if (HasFailure()) return false;
    }
    Step(60);
    return finished && board->Phase() == BoardPhase::Over;
  }

  static Columns ShippedLevel(int no) {
    const Level level =
        levels::ReadLevelFile(std::filesystem::path(build::kSourceAssetDir) / "levels" / levels::LevelFileName(no));
    return levels::ToBoard(level).tubes;
  }
};

TEST_F(AutoplayTest, ShortestSolutionsWinShippedLevels) {
  for (int no : {1, 2, 45, 481, 1490}) {
    const Columns columns = ShippedLevel(no);
    const solver::Result result = solver::Solve(BoardState{columns});
    ASSERT_TRUE(result.solved) << "level " << no;
    Build(columns);
    EXPECT_TRUE(Play(result.moves)) << "level " << no;
    TearDown();
    SetUp();
  }
}

TEST_F(AutoplayTest, SolvingWithTheExtraTubeFromTheBoardAsItStands) {
  Columns columns = ShippedLevel(1200);
  Build(columns);
  board->AddTube();
  Settle();
  columns.emplace_back();  // the extra tube comes last in board order
  solver::Options fast;
  fast.tryOptimal = false;
  const solver::Result result = solver::Solve(BoardState{columns}, fast);
  ASSERT_TRUE(result.solved);
  EXPECT_TRUE(Play(result.moves));
}

}  // namespace
}  // namespace decant::testing
