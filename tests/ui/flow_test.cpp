// Start-up choice, scene changes behind the loading panel, the level list, the
// top bar and pause, and the level-complete flow with its schedules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "engine/widgets/ToastQueue.h"
#include "engine/media/Audio.h"
#include "game/board/Board.h"
#include "game/board/LevelSurfaces.h"
#include "game/board/Tube.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/data/PourSpeedSetting.h"
#include "game/ui/Effects.h"
#include "game/ui/HintController.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/RatePrompt.h"
#include "game/ui/RewardOffer.h"
#include "game/ui/Shake.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/LevelListOpener.h"
#include "game/ui/LevelList.h"
#include "game/ui/Scenes.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/SettingSwitch.h"
#include "game/ui/TopBar.h"

namespace decant {
namespace {

using engine::FindGameObject;
using engine::SceneManager;

// Shared lookups for the tests below. Each searches anew on every call, because a scene change
// replaces the objects and a kept pointer would dangle.
class FlowTest : public test::UiTest {
 protected:
  // An object that does not exist counts as inactive, so a false result does not show that the
  // name is right.
  bool Active(const std::string& name) {
    engine::GameObject* go = FindGameObject(name);
    return go != nullptr && go->activeInHierarchy();
  }
  TopBar* TheTopBar() { return FindGameObject("TopBar")->GetComponent<TopBar>(); }
  // Null while no board exists, for instance between two scenes, so a wait that spans a scene
  // change must test it first.
  Board* TheBoard() { return Board::Instance; }
  // The name alone is not enough: with a load still pending, the active scene is about to be
  // replaced.
  bool InScene(const char* name) { return SceneManager::activeSceneName() == name && !SceneManager::isLoadPending(); }
};

// ---- start-up ----

TEST_F(FlowTest, StartupGoesToTheNextLevelOrToTheMenu) {
  // The number of finished levels, then the expected scene, loading panel speed and level. Level 0
  // means that no level is expected.
  struct Case {
    int finished;
    const char* scene;
    float speed;
    int level;
  };
  // With 0 finished the start goes to the menu although level 1 exists; with 7 it goes straight to
  // level 8; with 1490 no level is left, so it is the menu again.
  for (const Case c : {Case{0, "02menu", 5.0f, 0}, Case{7, "03game", 1.0f, 8}, Case{1490, "02menu", 5.0f, 0}}) {
    SCOPED_TRACE(c.finished);
    // The framework sets the fixture up once per test, not per case, so each round rebuilds the
    // engine itself. The last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    SetFinished(c.finished);
    driver->LoadScene(kStartupScene);
    // Frames(0.1f) is 6, so 5 frames run here and the wait is not over. The 2 frames below reach
    // frame 7, one past the limit, which leaves room for the frame in which the panel appears.
    driver->Step(Frames(0.1f) - 1);
    ASSERT_NE(PopupHolder::GetLoadingPanel(), nullptr);
    EXPECT_FALSE(PopupHolder::GetLoadingPanel()->IsShown());  // still waiting the 0.1 s
    driver->Step(2);
    EXPECT_TRUE(PopupHolder::GetLoadingPanel()->IsShown());
    EXPECT_FLOAT_EQ(PopupHolder::GetLoadingPanel()->Speed(), c.speed);
    ASSERT_TRUE(StepUntil([&] { return InScene(c.scene); }, 300));
    if (c.level > 0) {
      EXPECT_EQ(PlayerData::levelToPlay.level.no, c.level);
    }
    // The loading panel hides over the new scene.
    EXPECT_TRUE(StepUntil([] { return !PopupHolder::GetLoadingPanel()->IsShown(); }, 300));
  }
}

// Levels 26 to 29 have no file in the test assets.
constexpr int kMissingLevel = 26;

const std::string kNotLoaded = SceneChanger::kLevelNotLoadedText;
// Gives an empty string both when no queue exists and when the queue shows nothing, so callers
// need no null check.
std::string ToastText() {
  engine::ToastQueue* toast = engine::ToastQueue::Current();
  return toast != nullptr && toast->queue().busy() ? toast->queue().currentText() : std::string();
}

TEST_F(FlowTest, StartupOnALevelThatCannotBeLoadedGoesToTheMenu) {
  test::ErrorLines errors;
  // With 25 levels finished the next one is 26, which has no file.
  SetFinished(kMissingLevel - 1);
  driver->LoadScene(kStartupScene);
  driver->Step(Frames(0.1f) + 1);
  ASSERT_TRUE(PopupHolder::GetLoadingPanel()->IsShown());
  // 5 is the speed used on the way to the menu and 1 the speed on the way to a level, so the
  // fallback was already chosen when the panel came up.
  EXPECT_FLOAT_EQ(PopupHolder::GetLoadingPanel()->Speed(), 5.0f);
  ASSERT_TRUE(StepUntil([&] { return InScene("02menu"); }, 300));
  EXPECT_NE(errors.text().find("levels/level_" + std::to_string(kMissingLevel)), std::string::npos) << errors.text();
  // Counting line ends proves that the failure is reported once, not once per attempt or per layer
  // that sees it.
  EXPECT_EQ(std::count(errors.text().begin(), errors.text().end(), '\n'), 1) << errors.text();
  // The failed load must not change the player's progress.
  EXPECT_EQ(SceneChanger::FinishedLevelCount(), kMissingLevel - 1);
}

TEST_F(FlowTest, SceneChangeWhileLoadingIsUpFailsButKeepsTheHandOver) {
  driver->LoadScene(SceneChanger::kMenuScene);
  SceneChanger::GoToMenuScene("03game", true, 5.0f);
  decant::LevelToPlay other;
  other.level = LevelStore::LoadLevel(GameDifficulty::Easy, 3);
  // The second call throws because the loading panel is already up, but by then it has stored
  // level 3 and replaced the speed 5 of the first call with its own 1. The two checks below pin
  // that order.
  EXPECT_THROW(SceneChanger::GoToGameScene(other, true, 1.0f), engine::InvalidOperationError);
  EXPECT_EQ(PlayerData::levelToPlay.level.no, 3);
  EXPECT_FLOAT_EQ(PopupHolder::GetLoadingPanel()->Speed(), 1.0f);
}

// ---- level list ----

TEST_F(FlowTest, LevelListOpensAroundTheCurrentLevel) {
  // Cell indices start at 0, so with 20 levels finished the current level 21 has index 20. The
  // list then starts at index 12 to bring it into view, while with 15 finished the top of the list
  // already shows index 15.
  for (const auto& [finished, first] : {std::pair{15, 0}, std::pair{20, 12}}) {
    SCOPED_TRACE(finished);
    TearDown();
    SetUp();
    SetFinished(finished);
    engine::RecyclingScrollList* list = OpenLevelList();
    // The count covers the whole game, not just the levels that have a file in the test assets.
    EXPECT_EQ(list->totalCount(), 1490);
    EXPECT_EQ(list->firstVisibleIndex(), first);
    EXPECT_NE(list->CellForIndex(finished), nullptr);  // the current level is in view
  }
}

// Play, Home, Play again before the list has finished closing: the list simply
// opens again, with no error, and later taps still open and close it.
TEST_F(FlowTest, PlayHomePlayInQuickSuccessionReopensTheList) {
  test::ErrorLines errors;
  OpenLevelList();
  auto* panel = LevelListController::Instance->ListPanel();
  // Two rounds show that a reopened list can be closed and reopened again, so the first
  // interruption left no stale state.
  for (int round = 0; round < 2; ++round) {
    Press("LevelsBackButton");
    driver->Step(1);
    // One frame into the close the panel must still be animating, or the presses below would test
    // an ordinary opening.
    ASSERT_EQ(panel->CurrentState(), PanelState::HideAnimation);
    // The Play button's handler, as a tap that reaches it past the closing list calls it.
    MenuPanel* menu = FindGameObject("PlayButton")->GetComponentInParent<MenuPanel>();
    ASSERT_NE(menu, nullptr);
    menu->OnPressPlay();
    menu->OnPressPlay();  // a double tap changes nothing
    ASSERT_TRUE(StepUntil([panel] { return panel->CurrentState() == PanelState::Show; }, 120));
    // A further 60 frames give a leftover end of the close time to fire; if it were still
    // scheduled, it would hide the list here.
    driver->Step(Frames(1.0f));
    EXPECT_EQ(panel->CurrentState(), PanelState::Show);  // the abandoned close did not come back
  }
  Press("LevelsBackButton");
  EXPECT_TRUE(StepUntil([panel] { return panel->CurrentState() == PanelState::Hide; }, 120));
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(errors.text(), "");
}

TEST_F(FlowTest, CellLooksAndTaps) {
  SetFinished(7);
  engine::RecyclingScrollList* list = OpenLevelList();
  // Spells a cell's visible parts as four letters in the order finished, current, number, locked,
  // with a dash for a hidden part. The index must be in view, because a cell that has scrolled
  // away has no object to read.
  auto looks = [&](int idx) {
    auto* cell = list->CellForIndex(idx)->GetComponent<LevelCell>();
    EXPECT_EQ(cell->LevelIndex(), idx);
    return std::string(cell->parts.finishedImg->activeSelf() ? "F" : "-") +
           (cell->parts.currentImg->activeSelf() ? "C" : "-") + (cell->parts.levelNumText->activeSelf() ? "N" : "-") +
           (cell->parts.lockedImg->activeSelf() ? "L" : "-");
  };
  // With 7 finished, indices 0 to 6 are finished, 7 is current, and 8 onwards is locked.
  EXPECT_EQ(looks(0), "F-N-");
  EXPECT_EQ(looks(6), "F-N-");
  EXPECT_EQ(looks(7), "-CN-");
  EXPECT_EQ(looks(8), "--NL");  // locked cells keep their number
  EXPECT_EQ(list->CellForIndex(7)->GetComponent<LevelCell>()->parts.text->text, "8");
  EXPECT_EQ(list->CellForIndex(9)->GetComponent<LevelCell>()->parts.text->text, "10");

  // Opening the list may have played sounds already, so the check compares with this count rather
  // than with zero.
  const int sounds = engine::Audio::playCount();
  PressObject(list->CellForIndex(9));                 // locked: no level, but an answer naming the level to finish
  EXPECT_EQ(engine::Audio::playCount(), sounds + 2);  // the tap, then the refusal sound
  driver->Step(5);
  EXPECT_FALSE(PopupHolder::GetLoadingPanel()->IsShown());
  // The text names the current level, 8, and not level 9, which comes just before the tapped level
  // 10.
  EXPECT_EQ(engine::ToastQueue::Current()->queue().currentText(), "Finish level 8 first");
  EXPECT_NE(list->CellForIndex(9)->GetComponent<Shake>(), nullptr);

  PressObject(list->CellForIndex(2));  // finished: replays level 3
  ASSERT_TRUE(StepUntil([&] { return InScene("03game"); }, 300));
  EXPECT_EQ(PlayerData::levelToPlay.level.no, 3);
}

// The player is told, the error names the file, and the menu stays as it was.
TEST_F(FlowTest, CellOfALevelThatCannotBeLoadedShowsAToast) {
  SetFinished(kMissingLevel - 1);
  engine::RecyclingScrollList* list = OpenLevelList();
  test::ErrorLines errors;
  // Index 25 is level 26. With 25 finished it is the current level, so the cell is unlocked and
  // the tap gets as far as loading the file.
  PressObject(list->CellForIndex(kMissingLevel - 1));
  driver->Step(5);
  EXPECT_EQ(ToastText(), kNotLoaded);
  EXPECT_NE(errors.text().find("levels/level_" + std::to_string(kMissingLevel)), std::string::npos) << errors.text();
  EXPECT_FALSE(PopupHolder::GetLoadingPanel()->IsShown());
  EXPECT_TRUE(InScene("02menu"));
}

TEST_F(FlowTest, ListScrollsByWheelAndDragAndReusesCells) {
  engine::RecyclingScrollList* list = OpenLevelList();
  const auto liveBefore = list->liveCells().size();
  const engine::UIRect r = list->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};

  // The pointer has to be over the list before the wheel turns. A negative wheel value moves
  // towards later levels, which raises the offset.
  engine::Input::FeedPointerPosition(centre);
  engine::Input::FeedWheel(-3.0f);
  driver->Step(1);
  EXPECT_GT(list->contentOffset(), 0.0f);
  EXPECT_GT(list->firstVisibleIndex(), 0);

  // Drag up by 400 pixels and let go: the list moves on and no level starts.
  const float before = list->contentOffset();
  driver->PointerDown(centre);
  driver->Step(1);
  // The drag is fed as ten moves of 40 pixels with a frame after each, so the list sees a moving
  // pointer rather than one jump. Screen y grows downwards, so moving up subtracts.
  for (int i = 1; i <= 10; ++i) {
    engine::Input::FeedPointerPosition({centre.x, centre.y - 40.0f * static_cast<float>(i)});
    driver->Step(1);
  }
  driver->PointerUp({centre.x, centre.y - 400.0f});
  driver->Step(60);
  // Asking for 300 of the 400 pixels leaves room for movement used up before the drag is
  // recognised. That the loading panel stays hidden shows that the release did not count as a tap
  // on a cell.
  EXPECT_GT(list->contentOffset(), before + 300.0f);
  EXPECT_FALSE(PopupHolder::GetLoadingPanel()->IsShown());
  // Only the visible cells live, whatever the distance scrolled.
  EXPECT_LE(list->liveCells().size(), liveBefore + list->layout.Columns());
}

// ---- top bar and pause ----

TEST_F(FlowTest, LevelLabelAndTutorialLine) {
  OpenLevel(1);
  EXPECT_EQ(TheTopBar()->parts.levelTitle->text, " Level 1");
  EXPECT_TRUE(Active("TutorialText"));
  // Loading the second level in the same test also shows that the line is decided anew for each
  // level and does not linger from level 1.
  OpenLevel(2);
  EXPECT_EQ(TheTopBar()->parts.levelTitle->text, " Level 2");
  EXPECT_FALSE(Active("TutorialText"));
}

TEST_F(FlowTest, FiveFreeUndosThenTheVideoRefill) {
  OpenLevel(test::kPingPongLevel);
  TopBar* bar = TheTopBar();
  // Undo with no history does nothing, also with no free undo left.
  bar->SetUndoCount(0);
  // An empty history has to be noticed before the count is looked at; otherwise this press with 0
  // left would offer a video for nothing.
  Press("UndoButton");
  EXPECT_EQ(bar->UndoCount(), 0);
  if (auto* toast = engine::ToastQueue::Current()) {
    EXPECT_FALSE(toast->queue().busy());
  }
  bar->SetUndoCount(5);

  // One pour, then three trips there and back, makes 1 + 3 * 2 = 7 moves. The layer ends in tube
  // 1, and the level cannot be won on the way.
  Pour(0, 1);
  for (int i = 0; i < 3; ++i) {
    Pour(1, 2);
    Pour(2, 1);
  }
  ASSERT_EQ(TheBoard()->MoveCount(), 7);
  EXPECT_EQ(bar->parts.movesText->text, "Moves 7");  // the level has no par
  // Five undos use up the free ones and leave 7 - 5 = 2 moves. Each waits for the board to rest,
  // because a press during a pour is ignored.
  for (int i = 0; i < 5; ++i) {
    Press("UndoButton");
    ASSERT_TRUE(StepUntil([&] { return TheBoard()->IsAtRest(); }));
  }
  EXPECT_EQ(bar->UndoCount(), 0);
  EXPECT_EQ(TheBoard()->MoveCount(), 2);
  EXPECT_EQ(bar->parts.movesText->text, "Moves 2") << "the label follows undo back";
  EXPECT_FALSE(Active("UndoCount"));
  EXPECT_TRUE(Active("UndoVideo"));

  Press("UndoButton");  // offers a video instead of undoing
  EXPECT_EQ(TheBoard()->MoveCount(), 2);
  EXPECT_EQ(bar->UndoCount(), 0);

  // Runs the reward handlers directly in place of a watched video, so no ad service is needed.
  for (auto& reward : bar->parts.buttonUndoRewarded->onRewarded) reward();  // the video was watched
  EXPECT_EQ(bar->UndoCount(), 5);
  EXPECT_TRUE(Active("UndoCount"));
  EXPECT_FALSE(Active("UndoVideo"));
  EXPECT_EQ(bar->parts.buttonUndoText->text, "5");
}

TEST_F(FlowTest, ControlsWaitWhileAPourRuns) {
  OpenLevel(test::kPingPongLevel);
  Pour(0, 1);
  const auto tubes = TheBoard()->Tubes().size();
  driver->PressAtWorld(TheBoard()->TapPoint(1));
  driver->Step(15);
  driver->PressAtWorld(TheBoard()->TapPoint(2));
  // Without a running pour the two presses below would be ordinary ones and the test would prove
  // nothing.
  ASSERT_TRUE(TheBoard()->AnyPourRunning());
  Press("UndoButton");
  Press("AddTubeButton");
  EXPECT_EQ(TheTopBar()->UndoCount(), 5);
  EXPECT_EQ(TheBoard()->Tubes().size(), tubes);
  ASSERT_TRUE(StepUntil([&] { return TheBoard()->IsAtRest(); }));
  // Checked once more at rest: the first pour and this one make 2, so the ignored undo was not
  // merely put off until the pour ended.
  EXPECT_EQ(TheBoard()->MoveCount(), 2);
}

TEST_F(FlowTest, ExtraTubeOnceThenTheButtonIsGreyed) {
  OpenLevel(2);
  const auto tubes = TheBoard()->Tubes().size();
  Press("AddTubeButton");
  EXPECT_EQ(TheBoard()->Tubes().size(), tubes + 1);
  engine::GameObject* add = FindGameObject("AddTubeButton");
  EXPECT_FALSE(add->GetComponent<engine::UIButton>()->IsInteractable());
  // The button's picture and the icon on it, its first child, must fade alike; greying one alone
  // would leave the other at full strength.
  const engine::Color used{1.0f, 1.0f, 1.0f, 0.3f};
  EXPECT_EQ(add->GetComponent<engine::UIImage>()->color, used);
  EXPECT_EQ(add->GetChild(0)->GetComponent<engine::UIImage>()->color, used);
  Press("AddTubeButton");
  EXPECT_EQ(TheBoard()->Tubes().size(), tubes + 1);
}

TEST_F(FlowTest, RestartAsksForAnInterstitialAboveThirtyPlays) {
  // The limit is exclusive: 30 plays ask for no ad, 31 ask for one.
  for (const auto& [plays, calls] : {std::pair{30, 0}, std::pair{31, 1}}) {
    SCOPED_TRACE(plays);
    TearDown();
    SetUp();
    PlayerData::SetPlayCount(plays);
    OpenLevel(test::kPingPongLevel);
    // The extra tube, the move and the lowered undo count are three traces of play that the
    // restart has to wipe out, as checked after the reload.
    Press("AddTubeButton");
    Pour(0, 1);
    TheTopBar()->SetUndoCount(2);
    Press("RestartButton");
    EXPECT_EQ(ui_services::ShowInterstitialCalls(), calls);
    EXPECT_FALSE(PopupHolder::GetLoadingPanel()->IsShown());  // no loading panel on restart
    // Three frames are enough, since a restart reloads the scene directly without waiting for a
    // loading panel.
    driver->Step(3);
    ASSERT_TRUE(InScene("03game"));
    EXPECT_EQ(TheBoard()->Level().no, test::kPingPongLevel);
    EXPECT_FALSE(TheBoard()->HasHistory());
    EXPECT_EQ(TheTopBar()->UndoCount(), 5);
    EXPECT_TRUE(FindGameObject("AddTubeButton")->GetComponent<engine::UIButton>()->IsInteractable());
    EXPECT_EQ(PlayerData::PlayCount(), plays);  // restarts do not count as plays
  }
}

TEST_F(FlowTest, PauseStopsTapsUntilContinue) {
  OpenLevel(2);
  Press("LevelsButton");
  EXPECT_TRUE(PlayerData::IsPaused);
  PausePanel* pause = PopupHolder::GetPausePanel();
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Show; }));
  // Another press of the levels button while the popup is up fails in the show.
  EXPECT_THROW(TheTopBar()->OnPressPause(), engine::InvalidOperationError);
  EXPECT_TRUE(PlayerData::IsPaused);

  // A tap on a tube under the popup: a panel button that happens to lie over
  // the tube is made inert for it, so the tap tests the board alone.
  const engine::Vec2 tube = TheBoard()->TapPoint(0);
  // Buttons are laid out in screen space and tubes in the world, so the tap point is converted
  // before it is compared with the button rectangles.
  const engine::Vec3 at = engine::Camera::main()->WorldToScreenPoint({tube.x, tube.y, 0.0f});
  std::vector<engine::UIButton*> inert;
  for (auto* button : pause->gameObject()->GetComponentsInChildren<engine::UIButton>()) {
    if (!button->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect().Contains({at.x, at.y})) continue;
    button->interactable = false;
    inert.push_back(button);
  }
  driver->PressAtWorld(tube);
  EXPECT_FALSE(TheBoard()->Tubes()[0]->IsLifted());
  // Restored before the next press, because the Continue button may be among those switched off.
  for (auto* button : inert) button->interactable = true;

  Press("PauseContinueButton");
  EXPECT_FALSE(PlayerData::IsPaused);
  ASSERT_TRUE(StepUntil([pause] { return !pause->IsShown(); }));
  driver->PressAtWorld(TheBoard()->TapPoint(0));
  EXPECT_TRUE(TheBoard()->Tubes()[0]->IsLifted());

  // The flag alone stops taps, with no popup in the way.
  PlayerData::IsPaused = true;
  driver->Step(20);
  // The tube is already up, so a tap that got through would act on it; still lifted means the tap
  // was dropped. The flag stays set here and the next SetUp clears it.
  driver->PressAtWorld(TheBoard()->TapPoint(0));
  EXPECT_TRUE(TheBoard()->Tubes()[0]->IsLifted());
}

// Each setting row of the pause panel: a tap flips the stored value, the row's
// switch follows (its knob slides to the other side), and a second tap goes back.
TEST_F(FlowTest, PausePanelSwitchesFlipTheirStoredSettings) {
  // The control's name, its preference key, the stored number that stands for on, and the state
  // before the first tap. For the sound row 1 means that sound is on, although the key is called
  // IsAudioMute.
  struct Row {
    const char* name;
    const char* key;
    int storedOn;
    bool onAtFirst;
  };
  for (const Row& row :
       {Row{"PauseSoundButton", "IsAudioMute", 1, true}, Row{"PauseSymbolsButton", "ColorSymbols", 1, false},
        Row{"PausePourSpeedButton", "PourSpeed", 1, false}}) {
    SCOPED_TRACE(row.name);
    OpenLevel(2);
    Press("LevelsButton");
    PausePanel* pause = PopupHolder::GetPausePanel();
    ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Show; }));
    auto* view = FindGameObject(row.name)->GetComponent<SettingSwitch>();
    ASSERT_NE(view, nullptr);
    // Reads the position afresh on each call, since the knob moves between the checks.
    const auto knobX = [view] { return view->parts.knob->anchoredPosition.x; };
    EXPECT_EQ(view->IsOn(), row.onAtFirst) << "the switch shows the setting when the panel opens";
    EXPECT_EQ(knobX() > 0.0f, row.onAtFirst);
    // The first tap gives the opposite of the starting state and the second brings it back: sound
    // goes off, then on. Each row therefore leaves its setting as it found it.
    for (bool on : {!row.onAtFirst, row.onAtFirst}) {
      Press(row.name);
      driver->Step(30);
      // The default of -1 matches no row's on value, so a missing key reads as off. Comparing two
      // booleans checks both directions in one line.
      EXPECT_EQ(PlayerData::GetInt(row.key, -1) == row.storedOn, on);
      EXPECT_EQ(view->IsOn(), on);
      EXPECT_EQ(knobX() > 0.0f, on) << "the knob sits right when on, left when off";
      EXPECT_TRUE(PlayerData::IsPaused) << "a setting keeps the game paused";
    }
    Press("PauseContinueButton");
    driver->Step(30);
  }
}

// The switch must reach a board that is already built: the level is not reloaded between the tap
// and the check.
TEST_F(FlowTest, TheSymbolSwitchShowsTheSymbolsOnTheBoard) {
  OpenLevel(2);
  Press("LevelsButton");
  PausePanel* pause = PopupHolder::GetPausePanel();
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Show; }));
  Press("PauseSymbolsButton");
  Press("PauseContinueButton");
  driver->Step(2);
  EXPECT_FALSE(TheBoard()->Tubes()[0]->GetComponent<LevelSurfaces>()->SymbolsShown().empty());
}

TEST_F(FlowTest, PausePanelSwitchesThePourSpeedAndOnlyOneReadsQuick) {
  // Absent is normal, and so is any stored value but 1 (a newer game's, a
  // damaged store).
  ASSERT_FALSE(PlayerData::HasKey("PourSpeed"));
  EXPECT_FALSE(PourSpeedSetting::Quick());
  // Writing the raw number past the setting's own setter shows that Quick() reads the store at
  // each call and keeps no copy of its own.
  for (const auto& [stored, quick] :
       {std::pair{1, true}, std::pair{2, false}, std::pair{-1, false}, std::pair{0, false}}) {
    PlayerData::SetInt("PourSpeed", stored);
    EXPECT_EQ(PourSpeedSetting::Quick(), quick) << stored;
  }

  // The pause panel's row flips it: see PausePanelSwitchesFlipTheirStoredSettings.
}

// Every card over the board grows in with its animation; none just appears.
TEST_F(FlowTest, CardsOverTheBoardOpenWithTheirAnimation) {
  OpenLevel(2);
  auto* offer = FindGameObject("RewardOffer")->GetComponent<RewardOffer>();
  auto* notice = FindGameObject("StuckNotice")->GetComponent<StuckNotice>();
  // The cards are reached through their common base, so one loop can drive them although each
  // opens and closes by a different call.
  struct Case {
    const char* name;
    Panel* panel;
    std::function<void()> open, close;
  };
  const Case cases[] = {
      {"pause", PopupHolder::GetPausePanel(), [&] { Press("LevelsButton"); }, [&] { Press("PauseContinueButton"); }},
      {"reward offer", offer, [&] { offer->Offer("Watch a video for 3 more hints", {}); },
       [&] { offer->OnPressDecline(); }},
      {"stuck notice", notice, [&] { notice->Present(true, false); }, [&] { notice->Hide(true, {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.panel, nullptr);
    c.open();
    // Checked with no frame in between: the opening call itself must start the animation. A card
    // that just appeared would already be in the Show state.
    EXPECT_EQ(c.panel->CurrentState(), PanelState::ShowAnimation);
    ASSERT_TRUE(StepUntil([&c] { return c.panel->CurrentState() == PanelState::Show; }));
    c.close();
    ASSERT_TRUE(StepUntil([&c] { return c.panel->CurrentState() == PanelState::Hide; }));
  }
}

// The reward offer's dimmed backdrop takes the taps meant for the controls
// under it: the top bar waits until the offer is answered.
TEST_F(FlowTest, TheRewardOfferKeepsTheTopBarFromTaps) {
  OpenLevel(2);
  auto* offer = FindGameObject("RewardOffer")->GetComponent<RewardOffer>();
  offer->Offer("Watch a video for 3 more hints", {});
  ASSERT_TRUE(StepUntil([offer] { return offer->CurrentState() == PanelState::Show; }));
  // The button is active, so Press accepts it, but the tap lands on the backdrop drawn over it.
  Press("LevelsButton");
  driver->Step(5);
  EXPECT_EQ(PopupHolder::GetPausePanel()->CurrentState(), PanelState::Hide);
  offer->OnPressDecline();
  ASSERT_TRUE(StepUntil([offer] { return offer->CurrentState() == PanelState::Hide; }));
  // The same press now works, which proves that the offer held back the earlier one and not a
  // fault of the button.
  Press("LevelsButton");
  EXPECT_TRUE(StepUntil([] { return PopupHolder::GetPausePanel()->CurrentState() == PanelState::Show; }));
}

TEST_F(FlowTest, PauseLevelListGoesToTheMenu) {
  OpenLevel(2);
  Press("LevelsButton");
  PausePanel* pause = PopupHolder::GetPausePanel();
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Show; }));
  Press("PauseLevelsButton");
  // The flag is cleared by the press itself, before the scene changes; left set, it would stop
  // taps in the next level.
  EXPECT_FALSE(PlayerData::IsPaused);
  EXPECT_FLOAT_EQ(PopupHolder::GetLoadingPanel()->Speed(), 5.0f);
  ASSERT_TRUE(StepUntil([&] { return InScene("02menu"); }, 300));
  // The pointer was taken in the game scene and is read in the menu, so the panel has to outlive
  // the scene change.
  EXPECT_TRUE(StepUntil([pause] { return !pause->IsShown(); }));
}

// ---- level completion ----

class CompletionTest : public FlowTest {
 protected:
  // Announces a solved board and runs until the level-complete popup has shown.
  WinPopup* Win() {
    // Raising the event stands in for solving the board, so MoveCount and the tubes stay as they
    // were. A level must be open first, because the controller is read through its Instance. The
    // 120 frames, 2 s, cover the delay before the popup as well as its animation.
    Board::LevelFinished.Raise();
    WinPopup* popup = LevelCompleteController::Instance->parts.winPopup;
    EXPECT_TRUE(StepUntil([popup] { return popup->CurrentState() == PanelState::Show; }, 120));
    return popup;
  }
};

TEST_F(CompletionTest, PopupAfterAFifthOfASecondThenCountsThePlay) {
  OpenLevel(2);
  WinPopup* popup = LevelCompleteController::Instance->parts.winPopup;
  Board::LevelFinished.Raise();
  // Frames(0.2f) is 12: after 11 frames the popup is still hidden, and after 13 it is animating.
  driver->Step(Frames(0.2f) - 1);
  EXPECT_FALSE(popup->IsShown());
  driver->Step(2);
  EXPECT_EQ(popup->CurrentState(), PanelState::ShowAnimation);
  EXPECT_EQ(PlayerData::PlayCount(), 0);  // counted once the popup has shown
  EXPECT_EQ(FindGameObject("FinishEffect"), nullptr);
  ASSERT_TRUE(StepUntil([popup] { return popup->CurrentState() == PanelState::Show; }));
  EXPECT_EQ(PlayerData::PlayCount(), 1);
  EXPECT_NE(FindGameObject("FinishEffect"), nullptr);
  EXPECT_TRUE(Active("WinShineHolder"));  // the shine follows the popup
  // The effect lasts 4 s, so it must be gone after 240 frames and 2 to spare.
  driver->Step(Frames(4.0f) + 2);
  EXPECT_EQ(FindGameObject("FinishEffect"), nullptr);
}

TEST_F(CompletionTest, EffectSitsAtSevenTenthsUpTheScreen) {
  OpenLevel(2);
  Win();
  engine::GameObject* effect = FindGameObject("FinishEffect");
  ASSERT_NE(effect, nullptr);
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  // 0.7 of the height from the bottom is 0.2 of the view above its centre.
  const engine::Vec3 camPos = cam->gameObject()->position();
  // orthographicSize is half the view's height, so 0.2 of the full height is 0.4 of it. With a
  // size of 5 the view is 10 high and the effect sits 2 above the centre, 7 from the bottom.
  EXPECT_NEAR(effect->position().x, camPos.x, 1e-3);
  EXPECT_NEAR(effect->position().y, camPos.y + 0.4f * cam->orthographicSize, 1e-3);
  EXPECT_EQ(effect->position().z, 0.0f);
  EXPECT_NEAR(effect->rotation().AngleZDegrees(), 0.0f, 1e-3);
}

TEST_F(CompletionTest, ShineTurnsAgainstItsDirectionAtItsSpeed) {
  struct Case {
    // The angle has the opposite sign to the direction: 90 degrees a second for half a second
    // turns direction 1 to -45 and direction -1 to 45.
    int direction;  // set before the shine first runs; randomDirection is off
    float angleAfterHalfASecond;
  };
  for (const Case c : {Case{1, -45.0f}, Case{-1, 45.0f}}) {
    SCOPED_TRACE(c.direction);
    RotateShine* shine = nullptr;
    driver->BuildScene([&] {
      engine::GameObject* obj = engine::CreateGameObject("Shine");
      // Kept inactive while the fields are set, so that the shine does not start with its
      // defaults. Activating it last lets its first run see these values.
      obj->SetActive(false);
      shine = obj->AddComponent<RotateShine>();
      shine->speed = 90.0f;
      shine->randomDirection = false;
      shine->rotateDirection = c.direction;
      obj->SetActive(true);
    });
    driver->Step(Frames(0.5f));
    EXPECT_EQ(shine->rotateDirection, c.direction);
    EXPECT_NEAR(shine->gameObject()->localRotation().AngleZDegrees(), c.angleAfterHalfASecond, 0.01);
  }
}

TEST_F(CompletionTest, InterstitialAndRateSchedules) {
  // Plays counted before the win, the stored rated flag, then the expected number of ads and
  // whether the rating prompt shows.
  struct Case {
    int before;
    int hasRated;
    int interstitials;
    bool rate;
  };
  // The win adds one play, so the cases end at 31, 35, 26, 26 and 130. The two at 26 differ just
  // in the flag, which silences the prompt, and at 130 the ad and the prompt fall due together.
  for (const Case c : {Case{30, 0, 0, false}, Case{34, 0, 1, false}, Case{25, 0, 0, true}, Case{25, 1, 0, false},
                       Case{129, 0, 1, true}}) {
    SCOPED_TRACE(c.before);
    TearDown();
    SetUp();
    PlayerData::SetPlayCount(c.before);
    PlayerData::SetInt("hasRated", c.hasRated);
    OpenLevel(2);
    Win();
    EXPECT_EQ(PlayerData::PlayCount(), c.before + 1);
    EXPECT_EQ(ui_services::ShowInterstitialCalls(), c.interstitials);
    EXPECT_EQ(PopupHolder::GetRatePrompt()->IsShown(), c.rate);
  }
}

TEST_F(CompletionTest, TwoRefusalsEndThePrompting) {
  OpenLevel(2);
  RatePrompt* rate = PopupHolder::GetRatePrompt();
  rate->Show(false, {});
  rate->OnPressLater();  // later is no refusal
  EXPECT_EQ(PlayerData::RateRefusals(), 0);
  ASSERT_TRUE(StepUntil([rate] { return !rate->IsShown(); }));
  // Refusals are recorded directly, without the popup. The first leaves the rated flag at 0; the
  // second sets it to 1, the same flag that a rating sets, and so ends the prompting.
  rate->RecordRefusal();
  EXPECT_EQ(PlayerData::HasRated(), 0);
  rate->RecordRefusal();
  EXPECT_EQ(PlayerData::RateRefusals(), 2);
  EXPECT_EQ(PlayerData::HasRated(), 1);
  // Rating stores the flag and opens the store page.
  PlayerData::SetHasRated(0);
  // The flag was put back to 0 just before, since the two refusals had set it and the check after
  // OnPressRate would otherwise pass by itself.
  rate->Show(false, {});
  rate->OnPressRate();
  EXPECT_EQ(PlayerData::HasRated(), 1);
  EXPECT_EQ(ui_services::OpenStorePageCalls(), 1);
  EXPECT_EQ(rate->CurrentState(), PanelState::HideAnimation);
}

TEST_F(CompletionTest, NextLevelKeepsTheDifficultyAndStopsAfterTheLast) {
  OpenLevel(3);
  Win();
  Press("WinNextButton");
  EXPECT_FLOAT_EQ(PopupHolder::GetLoadingPanel()->Speed(), 1.0f);
  // The finished level already runs in 03game, so the scene name alone would hold at once. The
  // level number tells the new board from the old, and the null check covers the frames between
  // them.
  ASSERT_TRUE(StepUntil([&] { return InScene("03game") && TheBoard() && TheBoard()->Level().no == 4; }, 300));
  EXPECT_EQ(TheBoard()->GameDifficulty(), GameDifficulty::Easy);

  // After the last level there is nothing to go on to, so the same button leads to the menu, at
  // the menu's speed of 5.
  OpenLevel(LevelStore::kLevelCount);
  Win();
  Press("WinNextButton");
  EXPECT_FLOAT_EQ(PopupHolder::GetLoadingPanel()->Speed(), 5.0f);
  ASSERT_TRUE(StepUntil([&] { return InScene("02menu"); }, 300));
}

TEST_F(CompletionTest, NextLevelThatCannotBeLoadedShowsAToastAndStays) {
  // Level 25 is the last before the gap, so its Next button asks for level 26, which has no file.
  OpenLevel(kMissingLevel - 1);
  WinPopup* popup = Win();
  test::ErrorLines errors;
  Press("WinNextButton");
  driver->Step(5);
  EXPECT_EQ(ToastText(), kNotLoaded);
  EXPECT_NE(errors.text().find("levels/level_" + std::to_string(kMissingLevel)), std::string::npos) << errors.text();
  EXPECT_FALSE(PopupHolder::GetLoadingPanel()->IsShown());
  EXPECT_TRUE(InScene("03game"));
  EXPECT_EQ(TheBoard()->Level().no, kMissingLevel - 1);
  // The popup must stay open, since it holds the buttons with which the player can still leave the
  // finished level.
  EXPECT_EQ(popup->CurrentState(), PanelState::Show);
}

}  // namespace
}  // namespace decant
