// A level in progress kept for the player's return: kept as it is, opened
// again where it was left (board, moves, undos and hints left, the extra tube)
// when the player may open it, ignored when damaged or stale, and over once the
// level is won or left through the game's controls. The back key: the panel on
// top closes, else the board pauses; at the menu it is not the game's.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "UiTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/media/UI.h"
#include "game/board/Board.h"
#include "game/board/SavedBoard.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/solver/Solver.h"
#include "game/ui/BackKey.h"
#include "game/ui/LevelList.h"
#include "game/ui/LevelResume.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/Scenes.h"
#include "game/ui/TopBar.h"

namespace decant {
namespace {

using engine::FindGameObject;
using engine::SceneManager;

class ResumeTest : public test::UiTest {
 protected:
  static TopBar* Bar() { return FindGameObject("TopBar")->GetComponent<TopBar>(); }
  static bool InScene(const char* name) {
    return SceneManager::activeSceneName() == name && !SceneManager::isLoadPending() && Board::Instance != nullptr;
  }
  static std::string KeptText() { return PlayerData::GetString(kSavedBoardKey); }
  // A new run of the game on the same store holding `kept`, with progress
  // `finished`, from its start-up scene to the first scene it opens.
  void Relaunch(const std::string& kept, int finished) {
    TearDown();
    SetUp();
    SetFinished(finished);
    PlayerData::SetString(kSavedBoardKey, kept);
    driver->LoadScene(kStartupScene);
    ASSERT_TRUE(StepUntil([] { return InScene("03game") || SceneManager::activeSceneName() == "02menu"; }, 400));
    driver->Step(2);
  }
  // Level 2 of the test levels with the extra tube, two pours, one undo and no hint left.
  SavedBoard PlayALittle() {
    OpenLevel(2);
    Press("AddTubeButton");
    Pour(0, 3);
    Pour(1, 2);
    Pour(0, 2);
    Press("UndoButton");
    EXPECT_TRUE(StepUntil([] { return Board::Instance->IsAtRest(); }));
    Bar()->SetHintCount(0);
    return SavedBoard{2, Board::Instance->State(), Board::Instance->History(), Bar()->UndoCount(), 0};
  }
};

TEST_F(ResumeTest, AKeptLevelOpensWhereItWasLeftAndUndoGoesBackThroughIt) {
  const SavedBoard played = PlayALittle();
  ASSERT_EQ(played.history.size(), 2u);
  ASSERT_EQ(played.undosLeft, 4);
  KeepLevelInProgress();
  ASSERT_EQ(ParseSavedBoard(KeptText()), played);

  Relaunch(KeptText(), 1);
  ASSERT_TRUE(InScene("03game"));
  Board* board = Board::Instance;
  EXPECT_EQ(board->Level().no, 2);
  EXPECT_EQ(board->State(), played.board);
  EXPECT_EQ(board->Tubes().size(), played.board.tubes.size());
  EXPECT_EQ(board->MoveCount(), 2);
  EXPECT_EQ(Bar()->parts.movesText->text.rfind("Moves 2", 0), 0u) << Bar()->parts.movesText->text;
  EXPECT_EQ(Bar()->UndoCount(), 4);
  EXPECT_EQ(Bar()->HintCount(), 0);
  EXPECT_FALSE(FindGameObject("AddTubeButton")->GetComponent<engine::UIButton>()->IsInteractable());

  Press("UndoButton");
  ASSERT_TRUE(StepUntil([board] { return board->IsAtRest(); }));
  EXPECT_EQ(board->State(), played.history.back());
  EXPECT_EQ(Bar()->UndoCount(), 3);
}

TEST_F(ResumeTest, OnlyAKeptLevelThePlayerMayOpenAndThatFitsItIsResumed) {
  const SavedBoard played = PlayALittle();
  const std::string good = SavedBoardText(played);
  SavedBoard locked = played;
  locked.level = 9;
  SavedBoard stale = played;  // the level's board is not where this one started
  stale.history.front().tubes[0] = {1, 1, 0, 0};
  struct Case {
    const char* what;
    std::string kept;
    int finished;
    const char* scene;
    int level;
    bool resumed;
  };
  for (const Case& c : {Case{"kept level 2, progress 1", good, 1, "03game", 2, true},
                        Case{"an earlier level, replayed", good, 7, "03game", 2, true},
                        Case{"a locked level", SavedBoardText(locked), 1, "03game", 2, false},
                        Case{"a first visit's level 1 kept", SavedBoardText([&] {
                               SavedBoard first = played;
                               first.level = 1;
                               return first;
                             }()),
                             0, "03game", 1, true},
                        Case{"stale", SavedBoardText(stale), 1, "03game", 2, false},
                        Case{"damaged", good.substr(0, good.size() / 2), 1, "03game", 2, false},
                        Case{"not a board", R"({"level":2,"board":"x"})", 0, "02menu", 0, false}}) {
    SCOPED_TRACE(c.what);
    Relaunch(c.kept, c.finished);
    EXPECT_EQ(SceneManager::activeSceneName(), c.scene);
    if (c.level == 0) continue;
    ASSERT_NE(Board::Instance, nullptr);
    EXPECT_EQ(Board::Instance->Level().no, c.level);
    EXPECT_EQ(Board::Instance->MoveCount(), c.resumed ? 2 : 0);
    EXPECT_EQ(Bar()->UndoCount(), c.resumed ? 4 : 5);
  }
  // A level one past the progress resumes ("locked" above opened level 2 fresh, as before).
  locked.level = 2;
  Relaunch(SavedBoardText(locked), 1);
  EXPECT_EQ(Board::Instance->MoveCount(), 2);
}

TEST_F(ResumeTest, TheKeptLevelIsOverOnceWonOrLeft) {
  PlayALittle();
  KeepLevelInProgress();
  ASSERT_FALSE(KeptText().empty());
  Press("RestartButton");
  driver->Step(3);
  EXPECT_EQ(KeptText(), "") << "a restart starts the level afresh";

  KeepLevelInProgress();
  ASSERT_FALSE(KeptText().empty());
  const solver::Result solution = solver::Solve(Board::Instance->State());
  ASSERT_TRUE(solution.solved);
  for (const Move& move : solution.moves) Pour(move.from, move.to);
  EXPECT_TRUE(Board::Instance->WinIsCertain());
  EXPECT_EQ(KeptText(), "") << "a won level is no level in progress";
  KeepLevelInProgress();
  EXPECT_EQ(KeptText(), "") << "nor is it kept again while its card shows";
}

TEST_F(ResumeTest, BackClosesThePanelOnTopElsePausesTheBoard) {
  OpenLevel(2);
  PausePanel* pause = PopupHolder::GetPausePanel();
  EXPECT_TRUE(AnswerBack());
  EXPECT_TRUE(PlayerData::IsPaused);
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Show; }));
  EXPECT_TRUE(AnswerBack());
  EXPECT_FALSE(PlayerData::IsPaused);
  ASSERT_TRUE(StepUntil([pause] { return !pause->IsShown(); }));
  // Back twice in quick succession: the pause panel opens and closes again.
  EXPECT_TRUE(AnswerBack());
  EXPECT_TRUE(AnswerBack());
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Hide; }));
  EXPECT_FALSE(PlayerData::IsPaused);

  SceneChanger::GoToMenuScene(SceneChanger::kMenuScene, true, 5.0f);
  ASSERT_TRUE(StepUntil([] { return SceneManager::activeSceneName() == "02menu" && !SceneManager::isLoadPending(); }));
  ASSERT_TRUE(StepUntil([] { return !PopupHolder::GetLoadingPanel()->IsShown(); }));
  EXPECT_FALSE(AnswerBack()) << "the menu with nothing open leaves the back to the platform";
  OpenLevelList();
  LevelListPanel* list = LevelListController::Instance->ListPanel();
  EXPECT_TRUE(AnswerBack());
  ASSERT_TRUE(StepUntil([list] { return !list->IsShown(); }));
  EXPECT_FALSE(AnswerBack()) << "the menu with nothing open leaves the back to the platform";
  LevelToPlay next;
  next.level = LevelStore::LoadLevel(GameDifficulty::Easy, 2);
  SceneChanger::GoToGameScene(next, true, 1.0f);
  EXPECT_TRUE(AnswerBack()) << "on the way from the menu to a level the back is the game's";
}

}  // namespace
}  // namespace decant
