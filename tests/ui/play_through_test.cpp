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
#include "game/ui/LevelComplete.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/LevelList.h"
#include "game/ui/Scenes.h"

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "engine/prefs/Prefs.h"
#include "engine/widgets/ToastQueue.h"
#include "game/ui/SceneChanger.h"

namespace decant {
namespace {

class PlayThrough : public test::UiTest {};

BoardState ToSolverLevel(const Level& level) {
  BoardState tubes;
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
  for (const Move& move : solution.moves) Pour(move.from, move.to);

  WinPopup* popup = LevelCompleteController::Instance->parts.winPopup;
  ASSERT_TRUE(StepUntil([popup] { return popup->CurrentState() == PanelState::Show; }, 300));
  EXPECT_EQ(board->Phase(), BoardPhase::Over);
  EXPECT_EQ(SceneChanger::FinishedLevelCount(), 1);
  EXPECT_EQ(PlayerData::PlayCount(), 1);

  Press("WinNextButton");
  ASSERT_TRUE(StepUntil([] { return Board::Instance != nullptr && Board::Instance->Level().no == 2; }, 300));
}

// The toast on screen now, or nothing.
std::string ToastText() {
  engine::ToastQueue* toast = engine::ToastQueue::Current();
  return toast != nullptr && toast->queue().busy() ? toast->queue().currentText() : std::string();
}

// Solves the board on screen with the solver's moves.
class StoreTrouble : public test::UiTest {
 protected:
  void SolveBoard() {
    const solver::Result solution = solver::Solve(ToSolverLevel(Board::Instance->Level()));
    ASSERT_TRUE(solution.solved);
    for (const Move& move : solution.moves) Pour(move.from, move.to);
  }
};

// A data folder the store cannot live in: start-up still leaves the splash,
// the player is told once that nothing is saved, and a win still counts for
// this session.
TEST_F(StoreTrouble, UnusableDataFolderStillStartsAndSaysSoOnce) {
  engine::Prefs::Close();
  engine::DataDir::Set("/dev/null");
  test::ErrorLines errors;
  driver->LoadScene(kStartupScene);
  ASSERT_TRUE(StepUntil([] { return engine::SceneManager::activeSceneName() == "02menu"; }, 300));
  driver->Step(2);
  EXPECT_NE(ToastText().find("cannot be saved"), std::string::npos) << ToastText();
  EXPECT_NE(errors.text().find("playing on without saving"), std::string::npos) << errors.text();
  OpenLevel(1);
  driver->Step(60);  // the loading panel hides over the board
  SolveBoard();
  WinPopup* popup = LevelCompleteController::Instance->parts.winPopup;
  ASSERT_TRUE(StepUntil([popup] { return popup->CurrentState() == PanelState::Show; }, 300));
  EXPECT_EQ(SceneChanger::FinishedLevelCount(), 1);
  EXPECT_EQ(ToastText().find("could not be saved"), std::string::npos) << "told twice: " << ToastText();
  engine::DataDir::Reset();
}

// A win when the disk is full: the popup comes, the player is told the progress
// could not be saved, and it reaches the store once there is room again.
TEST_F(StoreTrouble, WinOnAFullDiskShowsThePopupAndIsSavedWhenThereIsRoom) {
  const auto dir = std::filesystem::temp_directory_path() / ("decant-ui-full-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::Prefs::Open(dir);
  OpenLevel(1);
  driver->Step(60);  // the loading panel hides over the board
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlim_t room = limit.rlim_cur;
  limit.rlim_cur = 1024;  // no file may grow: a full disk, as the store sees it
  setrlimit(RLIMIT_FSIZE, &limit);
  SolveBoard();
  WinPopup* popup = LevelCompleteController::Instance->parts.winPopup;
  const bool shown = StepUntil([popup] { return popup->CurrentState() == PanelState::Show; }, 300);
  const std::string told = ToastText();
  const bool unsaved = engine::Prefs::HasUnsavedWrites();
  limit.rlim_cur = room;
  setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_TRUE(shown);
  EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
  EXPECT_TRUE(unsaved);
  EXPECT_EQ(SceneChanger::FinishedLevelCount(), 1);  // the game plays on from what it kept

  Press("WinNextButton");  // the next screen tries the store again
  ASSERT_TRUE(StepUntil([] { return Board::Instance != nullptr && Board::Instance->Level().no == 2; }, 300));
  EXPECT_FALSE(engine::Prefs::HasUnsavedWrites());
  engine::Prefs::Close();
  EXPECT_EQ(engine::PrefsStore::OpenFile(dir / engine::Prefs::kFileName)->GetInt("Easy_Level_Complete"), 1);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace decant
