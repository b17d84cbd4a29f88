// One whole visit: start-up, the menu, a tap on a level cell, the level solved
// by the solver's moves pressed on the tubes, the level-complete popup and the
// next level.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/board/LadderScriptController.h"
#include "game/data/PlayerData.h"
#include "game/solver/Solver.h"
#include "game/ui/CompletionFlow.h"
#include "game/ui/GameConsoleController.h"
#include "game/ui/SceneFlow.h"
#include "game/ui/Scenes.h"

namespace decant {
namespace {

class PlayThrough : public test::UiTest {};

solver::Level ToSolverLevel(const Ladder& ladder) {
  solver::Level level;
  for (const LadderColumn& column : *ladder.map) level.tubes.emplace_back(column.begin(), column.end());
  return level;
}

TEST_F(PlayThrough, FromStartUpToTheNextLevel) {
  using engine::SceneManager;
  driver->LoadScene(kStartupScene);
  ASSERT_TRUE(StepUntil([] { return SceneManager::activeSceneName() == "02menu"; }, 300));
  driver->Step(30);
  Press("PlayButton");
  auto* panel = LevelsUIController::Instance->GameModePanel();
  ASSERT_TRUE(StepUntil([panel] { return panel->CurrentShoZhuangtai() == XianshiZhuangtai::Show; }));
  auto* list = engine::FindGameObject("LevelList")->GetComponent<engine::RecyclingScrollList>();
  PressObject(list->CellForIndex(0));
  ASSERT_TRUE(StepUntil([] { return LadderScriptController::Instance != nullptr && SceneManager::activeSceneName() == "03game"; }, 300));
  driver->Step(60);  // the loading panel hides over the board
  LadderScriptController* board = LadderScriptController::Instance;
  ASSERT_EQ(board->Ladder().no, 1);

  const solver::Result solution = solver::Solve(ToSolverLevel(board->Ladder()));
  ASSERT_TRUE(solution.solved);
  for (const solver::Move& move : solution.moves) Pour(move.from, move.to);

  WinningScript* popup = GameUIController::Instance->_ladderWinPopup;
  ASSERT_TRUE(StepUntil([popup] { return popup->CurrentShoZhuangtai() == XianshiZhuangtai::Show; }, 300));
  EXPECT_EQ(board->facedZhuangtai(), SportingZhuangtai::Over);
  EXPECT_EQ(GameConsoleController::FINISH_LEVELS_NUMBER(), 1);
  EXPECT_EQ(PlayerData::PlayTimes(), 1);

  Press("WinNextButton");
  ASSERT_TRUE(StepUntil([] {
    return LadderScriptController::Instance != nullptr && LadderScriptController::Instance->Ladder().no == 2;
  }, 300));
}

}  // namespace
}  // namespace decant
