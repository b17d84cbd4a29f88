// One whole visit: start-up, the menu, a tap on a level cell, the level solved
// by the solver's moves pressed on the tubes, the level-complete popup and the
// next level.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/board/Board.h"
#include "game/data/PlayerData.h"
#include "game/solver/Solver.h"
#include "game/ui/CompletionFlow.h"
#include "game/ui/GameFlow.h"
#include "game/ui/SceneFlow.h"
#include "game/ui/Scenes.h"

namespace decant {
namespace {

class PlayThrough : public test::UiTest {};

solver::Level ToSolverLevel(const Level& level) {
  solver::Level tubes;
  for (const LevelColumn& column : *level.map) tubes.tubes.emplace_back(column.begin(), column.end());
  return tubes;
}

TEST_F(PlayThrough, FromStartUpToTheNextLevel) {
  using engine::SceneManager;
  driver->LoadScene(kStartupScene);
  ASSERT_TRUE(StepUntil([] { return SceneManager::activeSceneName() == "02menu"; }, 300));
  driver->Step(30);
  Press("PlayButton");
  auto* panel = LevelListController::Instance->ListPanel();
  ASSERT_TRUE(StepUntil([panel] { return panel->CurrentState() == PanelState::Show; }));
  auto* list = engine::FindGameObject("LevelList")->GetComponent<engine::RecyclingScrollList>();
  PressObject(list->CellForIndex(0));
  ASSERT_TRUE(StepUntil([] { return Board::Instance != nullptr && SceneManager::activeSceneName() == "03game"; }, 300));
  driver->Step(60);  // the loading panel hides over the board
  Board* board = Board::Instance;
  ASSERT_EQ(board->Level().no, 1);

  const solver::Result solution = solver::Solve(ToSolverLevel(board->Level()));
  ASSERT_TRUE(solution.solved);
  for (const solver::Move& move : solution.moves) Pour(move.from, move.to);

  WinPopup* popup = LevelCompleteController::Instance->_winPopup;
  ASSERT_TRUE(StepUntil([popup] { return popup->CurrentState() == PanelState::Show; }, 300));
  EXPECT_EQ(board->State(), BoardState::Over);
  EXPECT_EQ(GameFlow::FinishedLevelCount(), 1);
  EXPECT_EQ(PlayerData::PlayCount(), 1);

  Press("WinNextButton");
  ASSERT_TRUE(StepUntil([] {
    return Board::Instance != nullptr && Board::Instance->Level().no == 2;
  }, 300));
}

}  // namespace
}  // namespace decant
