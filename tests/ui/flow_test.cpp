// Start-up choice, scene changes behind the loading panel, the level list, the
// top bar and pause, and the level-complete flow with its schedules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "UiTestSupport.h"
#include "engine/core/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "engine/widgets/ToastQueue.h"
#include "game/board/LadderScriptController.h"
#include "game/board/MaskScriptController.h"
#include "game/data/PlayerData.h"
#include "game/data/ResourceManager.h"
#include "game/ui/CompletionFlow.h"
#include "game/ui/GameConsoleController.h"
#include "game/ui/SceneFlow.h"
#include "game/ui/Scenes.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/TopBarScript.h"
#include "game/ui/UIPopupController.h"

namespace decant {
namespace {

using engine::FindGameObject;
using engine::SceneManager;

class FlowTest : public test::UiTest {
 protected:
  bool Active(const std::string& name) {
    engine::GameObject* go = FindGameObject(name);
    return go != nullptr && go->activeInHierarchy();
  }
  TopBarScript* TopBar() { return FindGameObject("TopBar")->GetComponent<TopBarScript>(); }
  LadderScriptController* Board() { return LadderScriptController::Instance; }
  bool InScene(const char* name) {
    return SceneManager::activeSceneName() == name && !SceneManager::isLoadPending();
  }
  // Opens the menu and its level list, waiting for the panel to finish showing.
  engine::RecyclingScrollList* OpenLevelList() {
    driver->LoadScene(GameConsoleController::kMenuScene);
    driver->Step(2);
    Press("PlayButton");
    auto* panel = LevelsUIController::Instance->GameModePanel();
    EXPECT_TRUE(StepUntil([panel] { return panel->CurrentShoZhuangtai() == XianshiZhuangtai::Show; }, 120));
    return FindGameObject("LevelList")->GetComponent<engine::RecyclingScrollList>();
  }
};

// ---- start-up ----

TEST_F(FlowTest, StartupGoesToTheNextLevelOrToTheMenu) {
  struct Case {
    int finished;
    const char* scene;
    float speed;
    int level;
  };
  for (const Case c : {Case{0, "02menu", 5.0f, 0}, Case{7, "03game", 1.0f, 8}, Case{1490, "02menu", 5.0f, 0}}) {
    SCOPED_TRACE(c.finished);
    TearDown();
    SetUp();
    SetFinished(c.finished);
    driver->LoadScene(kStartupScene);
    driver->Step(Frames(0.1f) - 1);
    ASSERT_NE(UIPopupController::LoadPopup(), nullptr);
    EXPECT_FALSE(UIPopupController::LoadPopup()->Xianshiing());  // still waiting the 0.1 s
    driver->Step(2);
    EXPECT_TRUE(UIPopupController::LoadPopup()->Xianshiing());
    EXPECT_FLOAT_EQ(UIPopupController::LoadPopup()->Speed(), c.speed);
    ASSERT_TRUE(StepUntil([&] { return InScene(c.scene); }, 300));
    if (c.level > 0) {
      EXPECT_EQ(GameConsoleController::LoadLevels.Ladder.no, c.level);
    }
    // The loading panel hides over the new scene.
    EXPECT_TRUE(StepUntil([] { return !UIPopupController::LoadPopup()->Xianshiing(); }, 300));
  }
}

// Levels 26 to 29 have no file in the test assets.
constexpr int kMissingLevel = 26;

const std::string kNotLoaded = GameConsoleController::kLevelNotLoadedText;
std::string ToastText() {
  engine::ToastQueue* toast = engine::ToastQueue::Current();
  return toast != nullptr && toast->queue().busy() ? toast->queue().currentText() : std::string();
}

TEST_F(FlowTest, StartupOnALevelThatCannotBeLoadedGoesToTheMenu) {
  test::ErrorLines errors;
  SetFinished(kMissingLevel - 1);
  driver->LoadScene(kStartupScene);
  driver->Step(Frames(0.1f) + 1);
  ASSERT_TRUE(UIPopupController::LoadPopup()->Xianshiing());
  EXPECT_FLOAT_EQ(UIPopupController::LoadPopup()->Speed(), 5.0f);
  ASSERT_TRUE(StepUntil([&] { return InScene("02menu"); }, 300));
  EXPECT_NE(errors.text().find("levels/level_" + std::to_string(kMissingLevel)), std::string::npos) << errors.text();
  EXPECT_EQ(std::count(errors.text().begin(), errors.text().end(), '\n'), 1) << errors.text();
  EXPECT_EQ(GameConsoleController::FINISH_LEVELS_NUMBER(), kMissingLevel - 1);
}

TEST_F(FlowTest, SceneChangeWhileLoadingIsUpFailsButKeepsTheHandOver) {
  driver->LoadScene(GameConsoleController::kMenuScene);
  GameConsoleController::GoToMenuScene("03game", true, 5.0f);
  decant::LoadLevels other;
  other.Ladder = ResourceManager::GetLadder(GameDifficulty::Easy, 3);
  EXPECT_THROW(GameConsoleController::GoToGameScene(other, true, 1.0f), engine::InvalidOperationError);
  EXPECT_EQ(GameConsoleController::LoadLevels.Ladder.no, 3);
  EXPECT_FLOAT_EQ(UIPopupController::LoadPopup()->Speed(), 1.0f);
}

// ---- level list ----

TEST_F(FlowTest, LevelListOpensAroundTheCurrentLevel) {
  for (const auto& [finished, first] : {std::pair{15, 0}, std::pair{20, 12}}) {
    SCOPED_TRACE(finished);
    TearDown();
    SetUp();
    SetFinished(finished);
    engine::RecyclingScrollList* list = OpenLevelList();
    EXPECT_EQ(list->totalCount(), 1490);
    EXPECT_EQ(list->firstVisibleIndex(), first);
    EXPECT_NE(list->CellForIndex(finished), nullptr);  // the current level is in view
  }
}

TEST_F(FlowTest, CellLooksAndTaps) {
  SetFinished(7);
  engine::RecyclingScrollList* list = OpenLevelList();
  auto looks = [&](int idx) {
    auto* cell = list->CellForIndex(idx)->GetComponent<LadderBtn>();
    EXPECT_EQ(cell->levelNumber, idx);
    return std::string(cell->_finishedImg->activeSelf() ? "F" : "-") + (cell->_facedImg->activeSelf() ? "C" : "-") +
           (cell->_levelNumText->activeSelf() ? "N" : "-") + (cell->_lockedImg->activeSelf() ? "L" : "-");
  };
  EXPECT_EQ(looks(0), "F-N-");
  EXPECT_EQ(looks(6), "F-N-");
  EXPECT_EQ(looks(7), "-CN-");
  EXPECT_EQ(looks(8), "---L");
  EXPECT_EQ(list->CellForIndex(7)->GetComponent<LadderBtn>()->_text->text, "8");

  PressObject(list->CellForIndex(9));  // locked: nothing
  driver->Step(5);
  EXPECT_FALSE(UIPopupController::LoadPopup()->Xianshiing());

  PressObject(list->CellForIndex(2));  // finished: replays level 3
  ASSERT_TRUE(StepUntil([&] { return InScene("03game"); }, 300));
  EXPECT_EQ(GameConsoleController::LoadLevels.Ladder.no, 3);
}

// The player is told, the error names the file, and the menu stays as it was.
TEST_F(FlowTest, CellOfALevelThatCannotBeLoadedShowsAToast) {
  SetFinished(kMissingLevel - 1);
  engine::RecyclingScrollList* list = OpenLevelList();
  test::ErrorLines errors;
  PressObject(list->CellForIndex(kMissingLevel - 1));
  driver->Step(5);
  EXPECT_EQ(ToastText(), kNotLoaded);
  EXPECT_NE(errors.text().find("levels/level_" + std::to_string(kMissingLevel)), std::string::npos) << errors.text();
  EXPECT_FALSE(UIPopupController::LoadPopup()->Xianshiing());
  EXPECT_TRUE(InScene("02menu"));
}

TEST_F(FlowTest, ListScrollsByWheelAndDragAndReusesCells) {
  engine::RecyclingScrollList* list = OpenLevelList();
  const auto liveBefore = list->liveCells().size();
  const engine::UIRect r = list->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};

  engine::Input::FeedPointerPosition(centre);
  engine::Input::FeedWheel(-3.0f);
  driver->Step(1);
  EXPECT_GT(list->contentOffset(), 0.0f);
  EXPECT_GT(list->firstVisibleIndex(), 0);

  // Drag up by 400 pixels and let go: the list moves on and no level starts.
  const float before = list->contentOffset();
  driver->PointerDown(centre);
  driver->Step(1);
  for (int i = 1; i <= 10; ++i) {
    engine::Input::FeedPointerPosition({centre.x, centre.y - 40.0f * static_cast<float>(i)});
    driver->Step(1);
  }
  driver->PointerUp({centre.x, centre.y - 400.0f});
  driver->Step(60);
  EXPECT_GT(list->contentOffset(), before + 300.0f);
  EXPECT_FALSE(UIPopupController::LoadPopup()->Xianshiing());
  // Only the visible cells live, whatever the distance scrolled.
  EXPECT_LE(list->liveCells().size(), liveBefore + list->layout.Columns());
}

// ---- top bar and pause ----

TEST_F(FlowTest, LevelLabelAndTutorialLine) {
  OpenLevel(1);
  EXPECT_EQ(TopBar()->_ladderText->text, " Level 1");
  EXPECT_TRUE(Active("TutorialText"));
  OpenLevel(2);
  EXPECT_EQ(TopBar()->_ladderText->text, " Level 2");
  EXPECT_FALSE(Active("TutorialText"));
}

TEST_F(FlowTest, FiveFreeUndosThenTheVideoRefill) {
  OpenLevel(test::kPingPongLevel);
  TopBarScript* bar = TopBar();
  // Undo with no history does nothing, also with no free undo left.
  bar->SetUndoCount(0);
  Press("UndoButton");
  EXPECT_EQ(bar->UndoCount(), 0);
  if (auto* toast = engine::ToastQueue::Current()) {
    EXPECT_FALSE(toast->queue().busy());
  }
  bar->SetUndoCount(5);

  Pour(0, 1);
  for (int i = 0; i < 3; ++i) {
    Pour(1, 2);
    Pour(2, 1);
  }
  ASSERT_EQ(Board()->_retractHistory.size(), 7u);
  for (int i = 0; i < 5; ++i) {
    Press("UndoButton");
    ASSERT_TRUE(StepUntil([&] { return Board()->IsAtRest(); }));
  }
  EXPECT_EQ(bar->UndoCount(), 0);
  EXPECT_EQ(Board()->_retractHistory.size(), 2u);
  EXPECT_FALSE(Active("UndoCount"));
  EXPECT_TRUE(Active("UndoVideo"));

  Press("UndoButton");  // offers a video instead of undoing
  EXPECT_EQ(Board()->_retractHistory.size(), 2u);
  EXPECT_EQ(bar->UndoCount(), 0);

  for (auto& reward : bar->buttonUndoRewarded->onRewarded) reward();  // the video was watched
  EXPECT_EQ(bar->UndoCount(), 5);
  EXPECT_TRUE(Active("UndoCount"));
  EXPECT_FALSE(Active("UndoVideo"));
  EXPECT_EQ(bar->buttonUndoText->text, "5");
}

TEST_F(FlowTest, ControlsWaitWhileAPourRuns) {
  OpenLevel(test::kPingPongLevel);
  Pour(0, 1);
  const auto tubes = Board()->MaskOjbs().size();
  driver->PressAtWorld(Board()->TapPoint(1));
  driver->Step(15);
  driver->PressAtWorld(Board()->TapPoint(2));
  ASSERT_TRUE(Board()->checkMaskOjb());
  Press("UndoButton");
  Press("AddTubeButton");
  EXPECT_EQ(TopBar()->UndoCount(), 5);
  EXPECT_EQ(Board()->MaskOjbs().size(), tubes);
  ASSERT_TRUE(StepUntil([&] { return Board()->IsAtRest(); }));
  EXPECT_EQ(Board()->_retractHistory.size(), 2u);
}

TEST_F(FlowTest, ExtraTubeOnceThenTheButtonIsGreyed) {
  OpenLevel(2);
  const auto tubes = Board()->MaskOjbs().size();
  Press("AddTubeButton");
  EXPECT_EQ(Board()->MaskOjbs().size(), tubes + 1);
  engine::GameObject* add = FindGameObject("AddTubeButton");
  EXPECT_FALSE(add->GetComponent<engine::UIButton>()->IsInteractable());
  const engine::Color used{1.0f, 1.0f, 1.0f, 0.3f};
  EXPECT_EQ(add->GetComponent<engine::UIImage>()->color, used);
  EXPECT_EQ(add->GetChild(0)->GetComponent<engine::UIImage>()->color, used);
  Press("AddTubeButton");
  EXPECT_EQ(Board()->MaskOjbs().size(), tubes + 1);
}

TEST_F(FlowTest, RestartAsksForAnInterstitialAboveThirtyPlays) {
  for (const auto& [plays, calls] : {std::pair{30, 0}, std::pair{31, 1}}) {
    SCOPED_TRACE(plays);
    TearDown();
    SetUp();
    PlayerData::SetPlayTimes(plays);
    OpenLevel(test::kPingPongLevel);
    Press("AddTubeButton");
    Pour(0, 1);
    TopBar()->SetUndoCount(2);
    Press("RestartButton");
    EXPECT_EQ(ui_services::ShowInterstitialCalls(), calls);
    EXPECT_FALSE(UIPopupController::LoadPopup()->Xianshiing());  // no loading panel on restart
    driver->Step(3);
    ASSERT_TRUE(InScene("03game"));
    EXPECT_EQ(Board()->Ladder().no, test::kPingPongLevel);
    EXPECT_TRUE(Board()->_retractHistory.empty());
    EXPECT_EQ(TopBar()->UndoCount(), 5);
    EXPECT_TRUE(FindGameObject("AddTubeButton")->GetComponent<engine::UIButton>()->IsInteractable());
    EXPECT_EQ(PlayerData::PlayTimes(), plays);  // restarts do not count as plays
  }
}

TEST_F(FlowTest, PauseStopsTapsUntilContinue) {
  OpenLevel(2);
  Press("LevelsButton");
  EXPECT_TRUE(PlayerData::IsPause);
  PauseScript* pause = UIPopupController::PausePopup();
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentShoZhuangtai() == XianshiZhuangtai::Show; }));
  // Another press of the levels button while the popup is up fails in the show.
  EXPECT_THROW(TopBar()->OnPressButtonLadders(), engine::InvalidOperationError);
  EXPECT_TRUE(PlayerData::IsPause);

  driver->PressAtWorld(Board()->TapPoint(0));
  EXPECT_FALSE(Board()->MaskOjbs()[0]->IsWaiting());

  Press("PauseContinueButton");
  EXPECT_FALSE(PlayerData::IsPause);
  ASSERT_TRUE(StepUntil([pause] { return !pause->Xianshiing(); }));
  driver->PressAtWorld(Board()->TapPoint(0));
  EXPECT_TRUE(Board()->MaskOjbs()[0]->IsWaiting());

  // The flag alone stops taps, with no popup in the way.
  PlayerData::IsPause = true;
  driver->Step(20);
  driver->PressAtWorld(Board()->TapPoint(0));
  EXPECT_TRUE(Board()->MaskOjbs()[0]->IsWaiting());
}

TEST_F(FlowTest, PauseLevelListGoesToTheMenu) {
  OpenLevel(2);
  Press("LevelsButton");
  PauseScript* pause = UIPopupController::PausePopup();
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentShoZhuangtai() == XianshiZhuangtai::Show; }));
  Press("PauseLevelsButton");
  EXPECT_FALSE(PlayerData::IsPause);
  EXPECT_FLOAT_EQ(UIPopupController::LoadPopup()->Speed(), 5.0f);
  ASSERT_TRUE(StepUntil([&] { return InScene("02menu"); }, 300));
  EXPECT_TRUE(StepUntil([pause] { return !pause->Xianshiing(); }));
}

// ---- level completion ----

class CompletionTest : public FlowTest {
 protected:
  // Announces a solved board and runs until the level-complete popup has shown.
  WinningScript* Win() {
    LadderScriptController::LadderFinished.Raise();
    WinningScript* popup = GameUIController::Instance->_ladderWinPopup;
    EXPECT_TRUE(StepUntil([popup] { return popup->CurrentShoZhuangtai() == XianshiZhuangtai::Show; }, 120));
    return popup;
  }
};

TEST_F(CompletionTest, PopupAfterAFifthOfASecondThenCountsThePlay) {
  OpenLevel(2);
  WinningScript* popup = GameUIController::Instance->_ladderWinPopup;
  LadderScriptController::LadderFinished.Raise();
  driver->Step(Frames(0.2f) - 1);
  EXPECT_FALSE(popup->Xianshiing());
  driver->Step(2);
  EXPECT_EQ(popup->CurrentShoZhuangtai(), XianshiZhuangtai::ShowAnimation);
  EXPECT_EQ(PlayerData::PlayTimes(), 0);  // counted once the popup has shown
  EXPECT_EQ(FindGameObject("FinishEffect"), nullptr);
  ASSERT_TRUE(StepUntil([popup] { return popup->CurrentShoZhuangtai() == XianshiZhuangtai::Show; }));
  EXPECT_EQ(PlayerData::PlayTimes(), 1);
  EXPECT_NE(FindGameObject("FinishEffect"), nullptr);
  EXPECT_TRUE(Active("WinShineHolder"));  // the shine follows the popup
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
  EXPECT_NEAR(effect->position().x, camPos.x, 1e-3);
  EXPECT_NEAR(effect->position().y, camPos.y + 0.4f * cam->orthographicSize, 1e-3);
  EXPECT_EQ(effect->position().z, 0.0f);
  EXPECT_NEAR(effect->rotation().AngleZDegrees(), 0.0f, 1e-3);
}

TEST_F(CompletionTest, ShineTurnsAgainstItsDirectionAtItsSpeed) {
  struct Case {
    int direction;  // set before the shine first runs; randomDirect is off
    float angleAfterHalfASecond;
  };
  for (const Case c : {Case{1, -45.0f}, Case{-1, 45.0f}}) {
    SCOPED_TRACE(c.direction);
    RotateShine* shine = nullptr;
    driver->BuildScene([&] {
      engine::GameObject* obj = engine::CreateGameObject("Shine");
      obj->SetActive(false);
      shine = obj->AddComponent<RotateShine>();
      shine->suDu = 90.0f;
      shine->randomDirect = false;
      shine->rotateDirection = c.direction;
      obj->SetActive(true);
    });
    driver->Step(Frames(0.5f));
    EXPECT_EQ(shine->rotateDirection, c.direction);
    EXPECT_NEAR(shine->gameObject()->localRotation().AngleZDegrees(), c.angleAfterHalfASecond, 0.01);
  }
}

TEST_F(CompletionTest, InterstitialAndRateSchedules) {
  struct Case {
    int before;
    int hasRated;
    int interstitials;
    bool rate;
  };
  for (const Case c : {Case{30, 0, 0, false}, Case{34, 0, 1, false}, Case{25, 0, 0, true}, Case{25, 1, 0, false},
                       Case{129, 0, 1, true}}) {
    SCOPED_TRACE(c.before);
    TearDown();
    SetUp();
    PlayerData::SetPlayTimes(c.before);
    PlayerData::SetInt("hasRated", c.hasRated);
    OpenLevel(2);
    Win();
    EXPECT_EQ(PlayerData::PlayTimes(), c.before + 1);
    EXPECT_EQ(ui_services::ShowInterstitialCalls(), c.interstitials);
    EXPECT_EQ(UIPopupController::RatePopup()->Xianshiing(), c.rate);
  }
}

TEST_F(CompletionTest, TwoRefusalsEndThePrompting) {
  OpenLevel(2);
  RateScript* rate = UIPopupController::RatePopup();
  rate->Xianshi(false, {});
  rate->ButtonLater();  // later is no refusal
  EXPECT_EQ(PlayerData::Canneltimes(), 0);
  ASSERT_TRUE(StepUntil([rate] { return !rate->Xianshiing(); }));
  rate->UnRateGame();
  EXPECT_EQ(PlayerData::HashasRated(), 0);
  rate->UnRateGame();
  EXPECT_EQ(PlayerData::Canneltimes(), 2);
  EXPECT_EQ(PlayerData::HashasRated(), 1);
  // Rating stores the flag and opens the store page.
  PlayerData::SetHashasRated(0);
  rate->Xianshi(false, {});
  rate->ButtonRate();
  EXPECT_EQ(PlayerData::HashasRated(), 1);
  EXPECT_EQ(ui_services::OpenStorePageCalls(), 1);
  EXPECT_EQ(rate->CurrentShoZhuangtai(), XianshiZhuangtai::HideAnimation);
}

TEST_F(CompletionTest, NextLevelKeepsTheDifficultyAndStopsAfterTheLast) {
  OpenLevel(3);
  Win();
  Press("WinNextButton");
  EXPECT_FLOAT_EQ(UIPopupController::LoadPopup()->Speed(), 1.0f);
  ASSERT_TRUE(StepUntil([&] { return InScene("03game") && Board() && Board()->Ladder().no == 4; }, 300));
  EXPECT_EQ(Board()->GameDifficulty(), GameDifficulty::Easy);

  OpenLevel(ResourceManager::totalLevelNumber);
  Win();
  Press("WinNextButton");
  EXPECT_FLOAT_EQ(UIPopupController::LoadPopup()->Speed(), 5.0f);
  ASSERT_TRUE(StepUntil([&] { return InScene("02menu"); }, 300));
}

TEST_F(CompletionTest, NextLevelThatCannotBeLoadedShowsAToastAndStays) {
  OpenLevel(kMissingLevel - 1);
  WinningScript* popup = Win();
  test::ErrorLines errors;
  Press("WinNextButton");
  driver->Step(5);
  EXPECT_EQ(ToastText(), kNotLoaded);
  EXPECT_NE(errors.text().find("levels/level_" + std::to_string(kMissingLevel)), std::string::npos) << errors.text();
  EXPECT_FALSE(UIPopupController::LoadPopup()->Xianshiing());
  EXPECT_TRUE(InScene("03game"));
  EXPECT_EQ(Board()->Ladder().no, kMissingLevel - 1);
  EXPECT_EQ(popup->CurrentShoZhuangtai(), XianshiZhuangtai::Show);
}

}  // namespace
}  // namespace decant
