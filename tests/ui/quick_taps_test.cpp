// Play by hand with quick and clumsy taps: controls pressed in the moment
// between the winning pour and the level-complete card, presses on panels on
// their way out, on a coasting level list, and on controls that wait for a pour.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/board/Board.h"
#include "game/data/LevelResults.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/services/AdManager.h"
#include "game/solver/Solver.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/LevelList.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/TopBar.h"
#include "tests/ui/UiTestSupport.h"

namespace decant {
namespace {

using engine::FindGameObject;

class QuickTapsTest : public test::UiTest {
 protected:
  Board* TheBoard() { return Board::Instance; }
  TopBar* TheTopBar() { return FindGameObject("TopBar")->GetComponent<TopBar>(); }
  bool InScene(const char* name) {
    return engine::SceneManager::activeSceneName() == name && !engine::SceneManager::isLoadPending();
  }
  // Plays level `no` up to its last move, then taps that move and runs until
  // its liquid starts to flow: the win is certain, the card not yet up.
  void TapTheWinningPour(int no) {
    OpenLevel(no);
    const std::vector<Move> moves = solver::Solve(TheBoard()->State()).moves;
    ASSERT_FALSE(moves.empty());
    for (std::size_t i = 0; i + 1 < moves.size(); ++i) Pour(moves[i].from, moves[i].to);
    driver->PressAtWorld(TheBoard()->TapPoint(static_cast<std::size_t>(moves.back().from)));
    driver->Step(15);
    driver->PressAtWorld(TheBoard()->TapPoint(static_cast<std::size_t>(moves.back().to)));
    ASSERT_TRUE(StepUntil([this] { return TheBoard()->WinIsCertain(); }, 120));
    ASSERT_EQ(TheBoard()->Phase(), BoardPhase::Playing);
    winningMoves = static_cast<int>(moves.size());
  }
  int winningMoves = 0;
};

TEST_F(QuickTapsTest, ARestartBeforeTheCardKeepsTheWin) {
  TapTheWinningPour(2);
  Press("RestartButton");
  ASSERT_TRUE(StepUntil([this] { return InScene("03game") && TheBoard() && !TheBoard()->HasHistory(); }, 30));
  EXPECT_EQ(LevelStore::HighestFinished(GameDifficulty::Easy), 2);
  EXPECT_EQ(LevelResults::Get(GameDifficulty::Easy, 2).bestMoves, winningMoves);
}

// The card is on its way: pause, undo, hint and the extra tube do nothing and
// look it; the card then shows with no pause panel over it.
TEST_F(QuickTapsTest, PauseBeforeTheCardDoesNothingAndTheCardShowsAlone) {
  TapTheWinningPour(2);
  driver->Step(1);
  TopBar* bar = TheTopBar();
  for (engine::CanvasGroup* group : bar->parts.pourBusyButtons)
    EXPECT_FLOAT_EQ(group->alpha, bar->parts.busyButtonAlpha);
  EXPECT_FLOAT_EQ(bar->parts.pauseButton->alpha, bar->parts.busyButtonAlpha);
  Press("LevelsButton");
  EXPECT_FALSE(PlayerData::IsPaused);
  EXPECT_FALSE(PopupHolder::GetPausePanel()->IsShown());
  WinPopup* popup = LevelCompleteController::Instance->parts.winPopup;
  ASSERT_TRUE(StepUntil([popup] { return popup->CurrentState() == PanelState::Show; }, 240));
  EXPECT_FALSE(PopupHolder::GetPausePanel()->IsShown());
}

// Undo, hint and the extra tube do nothing while a pour runs: they look
// unavailable in exactly the frames in which a press would do nothing.
TEST_F(QuickTapsTest, PourBusyButtonsLookUnavailableExactlyWhileAPourRuns) {
  OpenLevel(test::kPingPongLevel);
  TopBar* bar = TheTopBar();
  ASSERT_EQ(bar->parts.pourBusyButtons.size(), 3u);
  const auto faded = [bar] { return bar->parts.pourBusyButtons.front()->alpha == bar->parts.busyButtonAlpha; };
  EXPECT_FALSE(faded());
  driver->PressAtWorld(TheBoard()->TapPoint(0));
  driver->Step(15);
  driver->PressAtWorld(TheBoard()->TapPoint(1));
  int busyFrames = 0;
  for (int frame = 0; frame < 240; ++frame) {
    const bool running = TheBoard()->AnyPourRunning();
    busyFrames += running ? 1 : 0;
    ASSERT_EQ(faded(), running) << "frame " << frame;
    for (engine::CanvasGroup* group : bar->parts.pourBusyButtons)
      ASSERT_EQ(group->alpha, bar->parts.pourBusyButtons.front()->alpha);
    driver->Step(1);
  }
  EXPECT_GT(busyFrames, 60);
  EXPECT_FLOAT_EQ(bar->parts.pauseButton->alpha, 1.0f) << "pause works during a pour";
}

// Continue, then a quick tap where Quit was while the panel still closes.
TEST_F(QuickTapsTest, AClosingPausePanelTakesNoTaps) {
  OpenLevel(2);
  Press("LevelsButton");
  PausePanel* pause = PopupHolder::GetPausePanel();
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Show; }));
  engine::GameObject* quit = FindGameObject("PauseQuitButton");
  const engine::UIRect r = quit->GetComponent<engine::RectTransform>()->ScreenRect();
  Press("PauseContinueButton");
  driver->Step(1);
  ASSERT_EQ(pause->CurrentState(), PanelState::HideAnimation);
  driver->PressAtScreen({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  EXPECT_FALSE(engine::Application::isQuitRequested());
  ASSERT_TRUE(StepUntil([pause] { return !pause->IsShown(); }));
  // Shown again, the panel takes taps as before.
  Press("LevelsButton");
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Show; }));
  Press("PauseQuitButton");
  EXPECT_TRUE(engine::Application::isQuitRequested());
}

// From the pause panel to the level list: the panel still closes over the menu,
// and the menu's play button works through it.
TEST_F(QuickTapsTest, TheMenuTakesTapsWhileThePausePanelStillCloses) {
  OpenLevel(2);
  Press("LevelsButton");
  PausePanel* pause = PopupHolder::GetPausePanel();
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Show; }));
  Press("PauseLevelsButton");
  ASSERT_TRUE(StepUntil([this] { return InScene("02menu"); }, 300));
  LevelListController::Instance->ListPanel()->Hide(false, {});  // opened on arrival; back to the menu
  ASSERT_TRUE(StepUntil([] { return !PopupHolder::GetLoadingPanel()->IsShown(); }, 300));
  if (pause->CurrentState() != PanelState::HideAnimation) GTEST_SKIP() << "the panel closed before the menu was up";
  Press("PlayButton");
  EXPECT_TRUE(LevelListController::Instance->ListPanel()->IsShown());
}

// A flick, then a tap while the list still coasts: the list stops and no level
// opens; the next tap on the still list opens its level.
TEST_F(QuickTapsTest, ATapOnACoastingLevelListOnlyStopsIt) {
  SetFinished(1489);
  auto* list = OpenLevelList();
  ASSERT_FALSE(HasFailure()) << "the level list did not show";
  // The banner arrives from the ad stand-in's own thread, in real time: let it
  // settle first, so it cannot land in the middle of the flick.
  StepUntilInRealTime(
      [] {
        const AdManager* ads = AdManager::instance.get();
        return ads != nullptr && ads->banner() != nullptr && ads->banner()->IsVisible();
      },
      std::chrono::seconds(10));
  driver->Step(2);
  list->SetContentOffset(0.0f);
  driver->Step(1);
  const engine::UIRect r = list->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  driver->PointerDown(centre);
  driver->Step(1);
  for (int i = 1; i <= 6; ++i) {
    engine::Input::FeedPointerPosition({centre.x, centre.y - 60.0f * static_cast<float>(i)});
    driver->Step(1);
  }
  driver->PointerUp({centre.x, centre.y - 360.0f});
  driver->Step(5);
  ASSERT_NE(list->motion.velocity(), 0.0f) << "the list coasts";
  const float coasting = list->contentOffset();
  const auto cellCentre = [list](std::size_t n) {
    const engine::UIRect c = list->liveCells().at(n)->GetComponent<engine::RectTransform>()->ScreenRect();
    return engine::Vec2{c.x + c.width * 0.5f, c.y + c.height * 0.5f};
  };
  driver->PressAtScreen(cellCentre(9));
  EXPECT_EQ(list->motion.velocity(), 0.0f);
  driver->Step(10);
  EXPECT_NEAR(list->contentOffset(), coasting, 200.0f);
  EXPECT_FALSE(PopupHolder::GetLoadingPanel()->IsShown()) << "no level opened";
  list->SetContentOffset(0.0f);  // among the test levels
  driver->Step(1);
  driver->PressAtScreen(cellCentre(9));
  EXPECT_TRUE(PopupHolder::GetLoadingPanel()->IsShown()) << "a tap on a still list opens its level";
}

}  // namespace
}  // namespace decant
