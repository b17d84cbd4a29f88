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
#include "game/common/Singleton.h"
#include "game/ui/Panel.h"
#include "game/ui/PopupHolder.h"

namespace decant {
namespace {

using State = PanelState;

// Records the order of hooks and completions.
class ProbePanel : public Panel {
 public:
  // Borrowed from the fixture. Both hooks dereference it unchecked, so it must be set before a
  // show or hide can finish; MakePanel does this right after adding the component.
  std::vector<std::string>* log = nullptr;
  void OnShowFinished() override {
    Panel::OnShowFinished();
    log->push_back("OnShowFinished");
  }
  void OnHideFinished() override { log->push_back("OnHideFinished"); }
};

// Show and Hide share this curve, because the tests look at states and the log, not at alpha. The
// length matters: the step counts below are chosen around its 15 frames.
engine::AnimationClip Clip(const char* name) {
  engine::AnimationClip c;
  c.name = name;
  c.length = 0.25f;  // 15 frames
  c.alpha.keys = {{0.0f, 0.0f}, {0.25f, 1.0f}};
  return c;
}

// The log is the common record: panel hooks, completion actions and event subscribers append to
// the same vector, so one comparison checks both what ran and in which order.
class PanelTest : public test::UiTest {
 protected:
  // A panel under a canvas, placed active or inactive, with or without animation.
  ProbePanel* MakePanel(bool placedActive, bool animated = true) {
    engine::GameObject* canvas = engine::CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* obj = engine::CreateGameObject("Panel", canvas);
    obj->AddComponent<engine::RectTransform>();
    dependant = engine::CreateGameObject("Dependant");
    // Starts in the same state as the panel, so a show or a hide has a visible switch to make.
    dependant->SetActive(placedActive);
    auto* panel = obj->AddComponent<ProbePanel>();
    panel->log = &log;
    panel->dependentObjects = {dependant};
    // Without this block the panel has no animator, and even Show(true, ...) and Hide(true, ...)
    // finish within the call.
    if (animated) {
      auto* anim = obj->AddComponent<engine::Animator>();
      anim->AddState("Show", Clip("Show"));
      anim->AddState("Hide", Clip("Hide"));
      panel->animator = anim;
    }
    // Set last, so a panel that starts inactive is switched off only once its log, dependants and
    // animator are in place.
    obj->SetActive(placedActive);
    return panel;
  }
  // Copies the text but keeps a pointer to the fixture, so the action must not run after the test
  // has ended.
  std::function<void()> Done(const std::string& what) {
    return [this, what] { log.push_back(what); };
  }

  std::vector<std::string> log;
  engine::GameObject* dependant = nullptr;
};

TEST_F(PanelTest, AnimatedShowWaitsForTheEndOfShow) {
  ProbePanel* panel = MakePanel(false);
  EXPECT_EQ(panel->CurrentState(), State::Hide);
  EXPECT_FALSE(panel->IsShown());

  // Subscribers run after the dependants switched and before the state changes.
  panel->ShownChanged.Subscribe([&](Panel* sender, bool visible) {
    // The state is logged as a number, so reordering the PanelState enumerators changes the
    // expected text.
    log.push_back(std::string("event ") + (visible ? "on" : "off") + " dependant " +
                  (dependant->activeSelf() ? "on" : "off") + " state " +
                  std::to_string(static_cast<int>(sender->CurrentState())));
  });
  panel->Show(true, Done("completed"));
  EXPECT_EQ(panel->CurrentState(), State::ShowAnimation);
  EXPECT_TRUE(panel->IsShown());
  ASSERT_EQ(log, (std::vector<std::string>{"event on dependant on state 3"}));

  // 13 of 15 frames is about 0.87 of the clip; the two further steps below bring it to 1.0, past
  // the threshold.
  driver->Step(13);  // normalised time still below 0.99
  EXPECT_EQ(panel->CurrentState(), State::ShowAnimation);
  EXPECT_EQ(log.size(), 1u);
  driver->Step(2);
  EXPECT_EQ(panel->CurrentState(), State::Show);
  EXPECT_EQ(log, (std::vector<std::string>{"event on dependant on state 3", "OnShowFinished", "completed"}));
}

// IsShown follows the active object while CurrentState starts at Hide either way, so the two
// disagree here. The first test shows from the same Hide state without error, so it is the active
// object that makes Show throw.
TEST_F(PanelTest, PanelPlacedActiveCannotShowButHides) {
  ProbePanel* panel = MakePanel(true);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(panel->CurrentState(), State::Hide);
  EXPECT_THROW(panel->Show(true, Done("show")), engine::InvalidOperationError);
  EXPECT_EQ(panel->CurrentState(), State::Hide);
  EXPECT_TRUE(panel->IsShown());

  panel->Hide(true, Done("hidden"));
  EXPECT_EQ(panel->CurrentState(), State::HideAnimation);
  EXPECT_TRUE(StepUntil([&] { return panel->CurrentState() == State::Hide; }, 30));
  EXPECT_FALSE(panel->IsShown());
  EXPECT_FALSE(dependant->activeSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"OnHideFinished", "hidden"}));
  // Now the object is off as well, so there is nothing left to hide and the call throws.
  EXPECT_THROW(panel->Hide(true, {}), engine::InvalidOperationError);
}

TEST_F(PanelTest, SecondShowFailsAndTheFirstCompletes) {
  ProbePanel* panel = MakePanel(false);
  panel->Show(true, Done("first"));
  driver->Step(3);
  // The throw must leave the running show alone: its wait goes on, and "second" never reaches the
  // log.
  EXPECT_THROW(panel->Show(true, Done("second")), engine::InvalidOperationError);
  EXPECT_EQ(panel->CurrentState(), State::ShowAnimation);
  EXPECT_TRUE(StepUntil([&] { return panel->CurrentState() == State::Show; }, 30));
  EXPECT_EQ(log, (std::vector<std::string>{"OnShowFinished", "first"}));
}

TEST_F(PanelTest, ShowDuringHideFailsAndThePanelEndsHidden) {
  ProbePanel* animated = MakePanel(false);
  animated->Show(true, {});
  StepUntil([&] { return animated->CurrentState() == State::Show; }, 30);
  // Drops the OnShowFinished entry left by the setup, so the final comparison covers the hide
  // alone.
  log.clear();
  animated->Hide(true, Done("hidden"));
  driver->Step(4);
  EXPECT_THROW(animated->Show(true, Done("shown")), engine::InvalidOperationError);
  EXPECT_TRUE(StepUntil([&] { return animated->CurrentState() == State::Hide; }, 30));
  EXPECT_FALSE(animated->IsShown());
  EXPECT_EQ(log, (std::vector<std::string>{"OnHideFinished", "hidden"}));
}

TEST_F(PanelTest, WaitsEndWithoutTheirActionWhenThePanelGoesOff) {
  // A hide during the show animation: the show's hook and action never run.
  ProbePanel* panel = MakePanel(false);
  panel->Show(true, Done("shown"));
  driver->Step(5);
  panel->Hide(true, Done("hidden"));
  // Longer than both clips together, so a show action that was still pending would have had time
  // to reach the log.
  driver->Step(40);
  EXPECT_EQ(panel->CurrentState(), State::Hide);
  EXPECT_EQ(log, (std::vector<std::string>{"OnHideFinished", "hidden"}));

  // Two hides in a row: the first to finish switches off, the other never completes.
  log.clear();
  panel->Show(false, {});
  log.clear();
  panel->Hide(true, Done("hide 1"));
  driver->Step(5);
  // Accepted, unlike a hide on a panel that is already off, because the object stays active until
  // the first hide finishes. That one ends about five frames earlier and switches the object off,
  // which ends this wait.
  panel->Hide(true, Done("hide 2"));
  EXPECT_EQ(panel->CurrentState(), State::HideAnimation);
  driver->Step(40);
  EXPECT_EQ(panel->CurrentState(), State::Hide);
  EXPECT_EQ(log, (std::vector<std::string>{"OnHideFinished", "hide 1"}));
}

TEST_F(PanelTest, ImmediateShowAndHideOrder) {
  ProbePanel* panel = MakePanel(false, /*animated=*/false);
  bool offWhenCompleted = false;
  panel->Show(true, Done("shown"));  // no animator: at once
  EXPECT_EQ(panel->CurrentState(), State::Show);
  panel->Hide(true, [&] {
    // Sampled inside the action, since a check after Hide returns could not tell whether the
    // switch-off came before or after the completion.
    offWhenCompleted = !panel->IsShown() && !dependant->activeSelf();
    log.push_back("hidden");
  });
  EXPECT_EQ(panel->CurrentState(), State::Hide);
  EXPECT_TRUE(offWhenCompleted);
  // An immediate hide runs no OnHideFinished.
  EXPECT_EQ(log, (std::vector<std::string>{"OnShowFinished", "shown", "hidden"}));
}

TEST_F(PanelTest, DestroyedDependantsAreSkipped) {
  ProbePanel* panel = MakePanel(false, /*animated=*/false);
  panel->Show(false, {});
  engine::Destroy(dependant);
  driver->Step(1);  // the dependant is gone
  // The panel's list still has the entry for the destroyed object, so Hide has to pass over it.
  // The fixture's own pointer is stale from here on and must not be used.
  EXPECT_NO_THROW(panel->Hide(false, {}));
  EXPECT_FALSE(panel->IsShown());
}

// ---- single instances ----

class Counted : public Singleton<Counted> {
 public:
  static inline int inits = 0;
  void InitSingleton() override { ++inits; }
};

TEST_F(PanelTest, OnlyTheFirstSingleInstanceStays) {
  // The counter is static and outlives a single test, so it is reset to keep repeated runs in one
  // process independent.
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
  // Counted by object name, because Instance() would still return the first one even if the second
  // copy's object had stayed in the scene.
  for (engine::GameObject* go : engine::AllGameObjects()) copies += go->name == "Copy" ? 1 : 0;
  EXPECT_EQ(copies, 1);
}

// Relies on no holder being alive: the test creates none, and the accessors must then give null,
// which callers can test for.
TEST_F(PanelTest, PopupAccessorsWithoutAHolder) {
  EXPECT_EQ(PopupHolder::GetLoadingPanel(), nullptr);
  EXPECT_EQ(PopupHolder::GetRatePrompt(), nullptr);
  EXPECT_EQ(PopupHolder::GetPausePanel(), nullptr);
}

}  // namespace
}  // namespace decant
