#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>

#include "game/solver/Solver.h"
#include "tools/decant-levels/Generator.h"
#include "tools/decant-levels/Random.h"

namespace {

using decant::BoardState;
using decant::Move;
namespace solver = decant::solver;

BoardState Board(std::vector<std::vector<std::int32_t>> tubes) {
  return BoardState{std::move(tubes)};
}

// Shortest solution length by plain breadth-first search over whole boards, with
// only the public rules: an independent check of the solver's pruning and bound.
// -1 when no sequence of pours wins.
int BreadthFirstShortest(const BoardState& start) {
  auto key = [](BoardState level) {
    std::sort(level.tubes.begin(), level.tubes.end());
    return level.tubes;
  };
  std::map<std::vector<std::vector<std::int32_t>>, int> seen{{key(start), 0}};
  std::deque<BoardState> queue{start};
  while (!queue.empty()) {
    BoardState level = queue.front();
    queue.pop_front();
    const int depth = seen[key(level)];
    if (IsSolved(level)) return depth;
    const int n = static_cast<int>(level.tubes.size());
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (PourAmount(level, i, j) == 0) continue;
        BoardState next = level;
        ApplyMove(next, Move{i, j});
        if (seen.emplace(key(next), depth + 1).second) queue.push_back(std::move(next));
      }
    }
  }
  return -1;
}

TEST(SolverRules, CheckSolutionNamesTheFirstBadMove) {
  const BoardState level = Board({{1, 1, 2, 2}, {2, 2, 1, 1}, {}});
  EXPECT_EQ(solver::CheckSolution(level, {{0, 2}, {1, 0}, {1, 2}}), "");
  EXPECT_EQ(solver::CheckSolution(level, {{0, 2}, {0, 1}}), "move 2 (0 -> 1) is refused by the board");
  EXPECT_EQ(solver::CheckSolution(level, {{0, 5}}), "move 1 (0 -> 5) names a tube outside the board of 3 tubes");
  EXPECT_EQ(solver::CheckSolution(level, {{0, 2}}), "the board is not won after 1 moves");
  // Onto another colour; and a run larger than the room pours only what fits.
  EXPECT_EQ(solver::CheckSolution(level, {{0, 2}, {1, 2}}), "move 2 (1 -> 2) is refused by the board");
  EXPECT_EQ(solver::CheckSolution(Board({{2, 1, 1, 1}, {2, 2, 1}, {2}}), {{0, 1}, {2, 0}}),
            "move 2 (2 -> 0) is refused by the board");
}

TEST(SolverRules, ValidateRefusesBoardsOutsideTheSolver) {
  BoardState tooMany;
  tooMany.tubes.resize(solver::kMaxTubes + 1);
  BoardState manyColours;
  for (int c = 0; c <= solver::kMaxColours; ++c) manyColours.tubes.push_back({c});
  BoardState smallTubes = Board({{0, 1, 2}, {}, {}});
  smallTubes.capacity = 3;
  const BoardState cases[] = {tooMany, Board({{1, 1, 1, 1, 1}}), Board({{1, -2}}), manyColours, smallTubes};
  for (const BoardState& level : cases) {
    EXPECT_THROW(solver::Validate(level), std::invalid_argument);
    EXPECT_THROW(solver::Solve(level), std::invalid_argument);
  }
  EXPECT_NO_THROW(solver::Validate(Board({{0, 1, 2, 3}, {}, {}})));
}

// The solver's optimal counts equal plain breadth-first search on small boards,
// its moves replay in the board's own tube order, and it agrees on which boards
// cannot be won at all.
TEST(Solver, MatchesBreadthFirstSearchOnSmallBoards) {
  std::vector<BoardState> boards = {
      Board({{}, {1, 1, 2, 2}, {2, 2, 1, 1}}),  // empty tube first
      Board({{1, 2, 1, 2}, {2, 1, 2, 1}}),      // no room: no pour at all
      Board({{5, 9}, {9, 5}, {}}),              // colours of two layers, odd ids
      Board({{1, 2, 3, 1}, {}, {3, 2, 1, 2}, {3, 1, 2, 3}}),
  };
  decant::levels::Rng rng(7);
  for (int k = 0; k < 30; ++k) {
    const int colours = 2 + k % 3;
    const int empties = 1 + (k % 4 == 0 ? 1 : 0);
    BoardState level = decant::levels::ShuffledBoard(rng, colours, empties, 6);
    std::rotate(level.tubes.begin(), level.tubes.end() - 1, level.tubes.end());  // an empty tube in front
    boards.push_back(level);
  }
  int unsolvable = 0;
  for (const BoardState& level : boards) {
    const int expected = BreadthFirstShortest(level);
    const solver::Result result = solver::Solve(level);
    // The level tool's bound, from the public counts, is the search's own.
    EXPECT_EQ(solver::CountRuns(level) - solver::CountColours(level), result.stats.lowerBound);
    if (expected < 0) {
      ++unsolvable;
      EXPECT_FALSE(result.solved);
      EXPECT_TRUE(result.unsolvable);
      continue;
    }
    ASSERT_TRUE(result.solved);
    EXPECT_TRUE(result.optimal);
    EXPECT_EQ(static_cast<int>(result.moves.size()), expected);
    EXPECT_EQ(solver::CheckSolution(level, result.moves), "");
    EXPECT_LE(result.stats.lowerBound, expected);
  }
  EXPECT_GT(unsolvable, 0);  // the table holds both kinds
  EXPECT_LT(unsolvable, static_cast<int>(boards.size()));
}

TEST(Solver, WonBoardNeedsNoMoves) {
  const solver::Result result = solver::Solve(Board({{3, 3, 3, 3}, {}, {1, 1, 1, 1}}));
  EXPECT_TRUE(result.solved);
  EXPECT_TRUE(result.optimal);
  EXPECT_TRUE(result.moves.empty());
}

// The level tool's branching column: useful pours per state along the solution,
// here only the start's.
TEST(Solver, OnePourFromWinningCountsTheStartsPours) {
  const solver::Result result = solver::Solve(Board({{1, 1, 1}, {2, 2, 2, 2}, {1}}));
  ASSERT_TRUE(result.solved);
  EXPECT_EQ(result.moves.size(), 1u);
  EXPECT_GT(result.stats.startBranching, 0);
  EXPECT_EQ(result.stats.meanBranching, static_cast<double>(result.stats.startBranching));
}

TEST(Solver, ColourTooLargeForOneTubeIsUnsolvable) {
  const solver::Result result = solver::Solve(Board({{1, 1, 1, 2}, {1, 1, 2}, {}}));
  EXPECT_FALSE(result.solved);
  EXPECT_TRUE(result.unsolvable);
}

// Past its limits the shortest-path search hands over to the fast search, whose
// answer still replays but is not claimed shortest.
TEST(Solver, FallsBackWhenTheOptimalSearchRunsOutOfRoom) {
  decant::levels::Rng rng(12);
  BoardState level = decant::levels::ShuffledBoard(rng, 12, 2, 12);
  solver::Options options;
  options.nodeLimit = 50;
  solver::Result result = solver::Solve(level, options);
  for (int k = 0; k < 20 && !result.solved; ++k) {  // a rare draw cannot be won at all
    level = decant::levels::ShuffledBoard(rng, 12, 2, 12);
    result = solver::Solve(level, options);
  }
  ASSERT_TRUE(result.solved);
  EXPECT_FALSE(result.optimal);
  EXPECT_EQ(solver::CheckSolution(level, result.moves), "");

  // A time limit far too short for the shortest path (a board with three empty
  // tubes needs a long proof) still leaves the fast search time to answer.
  BoardState roomy = level;
  roomy.tubes.emplace_back();
  solver::Options hurried;
  hurried.timeBudget = std::chrono::milliseconds(100);
  hurried.nodeLimit = 100'000'000;
  const solver::Result quick = solver::Solve(roomy, hurried);
  ASSERT_TRUE(quick.solved);
  EXPECT_EQ(solver::CheckSolution(roomy, quick.moves), "");

  options.tryOptimal = false;
  options.fallbackNodeLimit = 1;
  const solver::Result starved = solver::Solve(level, options);
  EXPECT_FALSE(starved.solved);
  EXPECT_FALSE(starved.unsolvable);  // out of room is not a proof
  EXPECT_EQ(starved.stats.stored, 1u) << "room for one state holds the start alone";
}

TEST(Solver, LargestBoardWithTheExtraTubeSolvesInBoardOrder) {
  decant::levels::Rng rng(99);
  BoardState level = decant::levels::ShuffledBoard(rng, 12, 2, 12);
  level.tubes.insert(level.tubes.begin() + 3, std::vector<std::int32_t>{});  // the extra tube, mid-board
  solver::Options fast;
  fast.tryOptimal = false;
  const solver::Result result = solver::Solve(level, fast);
  ASSERT_TRUE(result.solved);
  EXPECT_EQ(solver::CheckSolution(level, result.moves), "");
  EXPECT_GT(result.stats.startBranching, 0);
  EXPECT_GT(result.stats.meanBranching, 0.0);
}

// A solve a slice at a time goes on where each slice paused: it ends with the
// very result of one whole solve, in both searches and on a proof of no solution.
TEST(Solver, ASolveInSlicesEndsAsOneWholeSolve) {
  decant::levels::Rng rng(7);
  solver::Options fallback;
  fallback.nodeLimit = 3000;  // the shortest-path search gives up: the fast one finishes
  struct Case {
    const char* name;
    BoardState level;
    solver::Options options;
  };
  const std::vector<Case> cases = {
      {"shortest path", decant::levels::ShuffledBoard(rng, 8, 2, 8), {}},
      {"fast after the shortest gives up", decant::levels::ShuffledBoard(rng, 12, 2, 12), fallback},
      {"no solution", Board({{0, 0, 2, 1}, {0, 1, 1, 2}, {0, 1, 2, 2}, {}}), {}},
  };
  for (const Case& c : cases) {
    const solver::Result whole = solver::Solve(c.level, c.options);
    solver::SolveRun run(c.level, c.options);
    int steps = 1;
    // Each step pauses at its first look at the clock.
    while (!run.Step(std::chrono::steady_clock::now())) ++steps;
    const solver::Result& sliced = run.result();
    EXPECT_EQ(sliced.solved, whole.solved) << c.name;
    EXPECT_EQ(sliced.optimal, whole.optimal) << c.name;
    EXPECT_EQ(sliced.unsolvable, whole.unsolvable) << c.name;
    EXPECT_EQ(sliced.moves, whole.moves) << c.name;
    EXPECT_EQ(sliced.stats.expanded, whole.stats.expanded) << c.name;
    // A pause comes every 64 states looked at.
    EXPECT_GE(steps, static_cast<int>(whole.stats.expanded / 64)) << c.name;
  }
}

}  // namespace
