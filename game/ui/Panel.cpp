/*
 * Runs a panel through its four states. Show and Hide set the animation state, start the animator
 * and wait for the matching animation to near its end; the finishing step then sets the resting
 * state and calls the caller's completion. SetCurrentState is the point where a state change also
 * switches the object and its taps, and the object's activity in turn carries the dependent
 * objects along through OnEnable and OnDisable.
 */
#include "game/ui/Panel.h"

#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Tween.h"
#include "engine/media/Animator.h"
#include "engine/media/UI.h"

namespace decant {

std::int32_t Panel::ShowStateHash() {
  static const std::int32_t hash = engine::Animator::StringToHash("Show");
  return hash;
}

std::int32_t Panel::HideStateHash() {
  static const std::int32_t hash = engine::Animator::StringToHash("Hide");
  return hash;
}

PanelShownEvent::Token Panel::SubscribeShownChanged(PanelShownEvent::Handler handler) {
  return ShownChanged.Subscribe(std::move(handler));
}

void Panel::UnsubscribeShownChanged(PanelShownEvent::Token token) {
  ShownChanged.Unsubscribe(token);
}

bool Panel::IsShown() const {
  return gameObject()->activeSelf();
}

void Panel::SetShown(bool visible) {
  // Asking for the present activity returns before the event, so subscribers hear only real
  // changes.
  if (gameObject()->activeSelf() == visible) return;
  gameObject()->SetActive(visible);  // runs OnEnable / OnDisable at once
  if (ShownChanged.HasSubscribers()) ShownChanged.Raise(this, visible);
}

void Panel::SetCurrentState(PanelState state) {
  if (state == currentState) return;
  const bool shown = state == PanelState::ShowAnimation || state == PanelState::Show;
  // Going on from ShowAnimation to Show finds the object active already and raises no second
  // event.
  if (shown && !IsShown()) {
    SetShown(true);
  } else if (state == PanelState::Hide && IsShown()) {
    SetShown(false);
  }
  // Written last: the handlers and subscribers above still see the old state.
  currentState = state;
  TakeTaps(state != PanelState::HideAnimation);
}

// A panel on its way out takes no taps: they reach what is under it, and a
// control of the closing panel can no longer be pressed.
void Panel::TakeTaps(bool on) {
  auto* group = GetComponent<engine::CanvasGroup>();
  if (group == nullptr) {
    // Without a group taps already get through, so one is added only when they first have to be
    // blocked.
    if (on) return;
    group = gameObject()->AddComponent<engine::CanvasGroup>();
  }
  group->interactable = on;
  group->blocksRaycasts = on;
}

void Panel::OnEnable() {
  for (engine::GameObject* obj : dependentObjects) {
    if (engine::IsAlive(obj)) obj->SetActive(true);
  }
}

void Panel::OnDisable() {
  for (engine::GameObject* obj : dependentObjects) {
    if (engine::IsAlive(obj)) obj->SetActive(false);
  }
}

void Panel::WaitForStateEnd(std::int32_t hash, std::function<void()> action) {
  engine::Animator* anim = animator;
  engine::WaitForCondition(
      *gameObject(),
      [anim, hash] {
        // The state is compared as well as the time, so a finished earlier animation does not end
        // the wait.
        const auto info = anim->GetCurrentAnimatorStateInfo(0);
        return info.shortNameHash == hash && info.normalizedTime >= 0.99f;
      },
      std::move(action));
}

void Panel::Show(bool animate, std::function<void()> completed) {
  if (IsShown()) throw engine::InvalidOperationError("The panel '" + gameObject()->name + "' is already shown");
  // Activates the object before its animator is asked to play.
  SetCurrentState(PanelState::ShowAnimation);
  auto finish = [this, completed = std::move(completed)] {
    SetCurrentState(PanelState::Show);
    OnShowFinished();
    if (completed) completed();
  };
  if (Animated(animate)) {
    animator->Play(ShowStateHash());
    WaitForStateEnd(ShowStateHash(), std::move(finish));
  } else {
    finish();
  }
}

void Panel::Hide(bool animate, std::function<void()> completed) {
  if (!IsShown()) throw engine::InvalidOperationError("The panel '" + gameObject()->name + "' is already hidden");
  SetCurrentState(PanelState::HideAnimation);
  if (Animated(animate)) {
    animator->Play(HideStateHash());
    WaitForStateEnd(HideStateHash(), [this, completed = std::move(completed)] {
      // The object is inactive by the time the hook and the completion run, so the completion may
      // show the panel again.
      SetCurrentState(PanelState::Hide);
      OnHideFinished();
      if (completed) completed();
    });
  } else {
    SetCurrentState(PanelState::Hide);
    if (completed) completed();
  }
}

}  // namespace decant
