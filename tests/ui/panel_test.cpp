// Panels: the four-state visibility, the invalid shows and hides, the waits
// that end without their action, dependants and the change event; the
// single-instance rule and the popup holder's accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/media/Animator.h"
#include "engine/media/UI.h"
#include "game/ui/ShowOrHide.h"
#include "game/ui/Singleton.h"
#include "game/ui/UIPopupController.h"

namespace decant {
namespace {

using State = XianshiZhuangtai;

// Records the order of hooks and completions.
class ProbePanel : public ShowOrHide {
 public:
  std::vector<std::string>* log = nullptr;
  void DangShowFinished() override {
    ShowOrHide::DangShowFinished();
    log->push_back("DangShowFinished");
  }
  void DangHideFinished() override { log->push_back("DangHideFinished"); }
};

engine::AnimationClip Clip(const char* name) {
  engine::AnimationClip c;
  c.name = name;
  c.length = 0.25f;  // 15 frames
  c.alpha.keys = {{0.0f, 0.0f}, {0.25f, 1.0f}};
  return c;
}

class PanelTest : public test::UiTest {
 protected:
  // A panel under a canvas, placed active or inactive, with or without animation.
  ProbePanel* MakePanel(bool placedActive, bool animated = true) {
    engine::GameObject* canvas = engine::CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* obj = engine::CreateGameObject("Panel", canvas);
    obj->AddComponent<engine::RectTransform>();
    dependant = engine::CreateGameObject("Dependant");
    dependant->SetActive(placedActive);
    auto* panel = obj->AddComponent<ProbePanel>();
    panel->log = &log;
    panel->dependObjects = {dependant};
    if (animated) {
      auto* anim = obj->AddComponent<engine::Animator>();
      anim->AddState("Show", Clip("Show"));
      anim->AddState("Hide", Clip("Hide"));
      panel->animator = anim;
    }
    obj->SetActive(placedActive);
    return panel;
  }
  std::function<void()> Done(const std::string& what) {
    return [this, what] { log.push_back(what); };
  }

  std::vector<std::string> log;
  engine::GameObject* dependant = nullptr;
};

TEST_F(PanelTest, AnimatedShowWaitsForTheEndOfShow) {
  ProbePanel* panel = MakePanel(false);
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::Hide);
  EXPECT_FALSE(panel->Xianshiing());

  // Subscribers run after the dependants switched and before the state changes.
  panel->ChangedShowZhuangtai.Subscribe([&](ShowOrHide* sender, bool visible) {
    log.push_back(std::string("event ") + (visible ? "on" : "off") + " dependant " +
                  (dependant->activeSelf() ? "on" : "off") + " state " +
                  std::to_string(static_cast<int>(sender->CurrentShoZhuangtai())));
  });
  panel->Xianshi(true, Done("completed"));
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::ShowAnimation);
  EXPECT_TRUE(panel->Xianshiing());
  ASSERT_EQ(log, (std::vector<std::string>{"event on dependant on state 3"}));

  driver->Step(13);  // normalised time still below 0.99
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::ShowAnimation);
  EXPECT_EQ(log.size(), 1u);
  driver->Step(2);
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::Show);
  EXPECT_EQ(log, (std::vector<std::string>{"event on dependant on state 3", "DangShowFinished", "completed"}));
}

TEST_F(PanelTest, PanelPlacedActiveCannotShowButHides) {
  ProbePanel* panel = MakePanel(true);
  EXPECT_TRUE(panel->Xianshiing());
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::Hide);
  EXPECT_THROW(panel->Xianshi(true, Done("show")), engine::InvalidOperationError);
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::Hide);
  EXPECT_TRUE(panel->Xianshiing());

  panel->Yancang(true, Done("hidden"));
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::HideAnimation);
  EXPECT_TRUE(StepUntil([&] { return panel->CurrentShoZhuangtai() == State::Hide; }, 30));
  EXPECT_FALSE(panel->Xianshiing());
  EXPECT_FALSE(dependant->activeSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"DangHideFinished", "hidden"}));
  EXPECT_THROW(panel->Yancang(true, {}), engine::InvalidOperationError);
}

TEST_F(PanelTest, SecondShowFailsAndTheFirstCompletes) {
  ProbePanel* panel = MakePanel(false);
  panel->Xianshi(true, Done("first"));
  driver->Step(3);
  EXPECT_THROW(panel->Xianshi(true, Done("second")), engine::InvalidOperationError);
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::ShowAnimation);
  EXPECT_TRUE(StepUntil([&] { return panel->CurrentShoZhuangtai() == State::Show; }, 30));
  EXPECT_EQ(log, (std::vector<std::string>{"DangShowFinished", "first"}));
}

TEST_F(PanelTest, ShowDuringHideFailsAndThePanelEndsHidden) {
  ProbePanel* animated = MakePanel(false);
  animated->Xianshi(true, {});
  StepUntil([&] { return animated->CurrentShoZhuangtai() == State::Show; }, 30);
  log.clear();
  animated->Yancang(true, Done("hidden"));
  driver->Step(4);
  EXPECT_THROW(animated->Xianshi(true, Done("shown")), engine::InvalidOperationError);
  EXPECT_TRUE(StepUntil([&] { return animated->CurrentShoZhuangtai() == State::Hide; }, 30));
  EXPECT_FALSE(animated->Xianshiing());
  EXPECT_EQ(log, (std::vector<std::string>{"DangHideFinished", "hidden"}));
}

TEST_F(PanelTest, WaitsEndWithoutTheirActionWhenThePanelGoesOff) {
  // A hide during the show animation: the show's hook and action never run.
  ProbePanel* panel = MakePanel(false);
  panel->Xianshi(true, Done("shown"));
  driver->Step(5);
  panel->Yancang(true, Done("hidden"));
  driver->Step(40);
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::Hide);
  EXPECT_EQ(log, (std::vector<std::string>{"DangHideFinished", "hidden"}));

  // Two hides in a row: the first to finish switches off, the other never completes.
  log.clear();
  panel->Xianshi(false, {});
  log.clear();
  panel->Yancang(true, Done("hide 1"));
  driver->Step(5);
  panel->Yancang(true, Done("hide 2"));
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::HideAnimation);
  driver->Step(40);
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::Hide);
  EXPECT_EQ(log, (std::vector<std::string>{"DangHideFinished", "hide 1"}));
}

TEST_F(PanelTest, ImmediateShowAndHideOrder) {
  ProbePanel* panel = MakePanel(false, /*animated=*/false);
  bool offWhenCompleted = false;
  panel->Xianshi(true, Done("shown"));  // no animator: at once
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::Show);
  panel->Yancang(true, [&] {
    offWhenCompleted = !panel->Xianshiing() && !dependant->activeSelf();
    log.push_back("hidden");
  });
  EXPECT_EQ(panel->CurrentShoZhuangtai(), State::Hide);
  EXPECT_TRUE(offWhenCompleted);
  // An immediate hide runs no DangHideFinished.
  EXPECT_EQ(log, (std::vector<std::string>{"DangShowFinished", "shown", "hidden"}));
}

TEST_F(PanelTest, DestroyedDependantsAreSkipped) {
  ProbePanel* panel = MakePanel(false, /*animated=*/false);
  panel->Xianshi(false, {});
  engine::Destroy(dependant);
  driver->Step(1);  // the dependant is gone
  EXPECT_NO_THROW(panel->Yancang(false, {}));
  EXPECT_FALSE(panel->Xianshiing());
}

// ---- single instances ----

class Counted : public Singleton<Counted> {
 public:
  static inline int inits = 0;
  void DangInit() override { ++inits; }
};

TEST_F(PanelTest, OnlyTheFirstSingleInstanceStays) {
  Counted::inits = 0;
  engine::SceneManager::Register("with-copy", [] { engine::CreateGameObject("Copy")->AddComponent<Counted>(); });
  driver->LoadScene("with-copy");
  Counted* first = Counted::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Counted::inits, 1);

  engine::SceneManager::LoadScene("with-copy");
  driver->Step(2);
  EXPECT_EQ(Counted::Instance(), first);  // survived the load; the new copy removed itself
  EXPECT_EQ(Counted::inits, 1);
  int copies = 0;
  for (engine::GameObject* go : engine::AllGameObjects()) copies += go->name == "Copy" ? 1 : 0;
  EXPECT_EQ(copies, 1);
}

TEST_F(PanelTest, PopupAccessorsWithoutAHolder) {
  EXPECT_EQ(UIPopupController::LoadPopup(), nullptr);
  EXPECT_EQ(UIPopupController::RatePopup(), nullptr);
  EXPECT_EQ(UIPopupController::PausePopup(), nullptr);
}

}  // namespace
}  // namespace decant
