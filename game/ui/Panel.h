#pragma once
// Animated panels. A panel keeps a four-state visibility, switches its own
// object on and off (its dependants follow), plays its "Show" or "Hide"
// animation and, when that has nearly ended, runs its finish hook and the
// caller's completion action.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/common/StaticEvent.h"

namespace engine {
class Animator;
}

namespace decant {

enum class PanelState : std::int32_t { ShowAnimation = 0, Show = 1, HideAnimation = 2, Hide = 3 };

class Panel;
using PanelShownEvent = StaticEvent<Panel*, bool>;

// What every panel offers.
class Showable {
 public:
  virtual ~Showable() = default;
  virtual PanelShownEvent::Token SubscribeShownChanged(PanelShownEvent::Handler handler) = 0;
  virtual void UnsubscribeShownChanged(PanelShownEvent::Token token) = 0;
  virtual bool IsShown() const = 0;
  virtual PanelState CurrentState() const = 0;
  virtual void Show(bool animate, std::function<void()> completed) = 0;
  virtual void Hide(bool animate, std::function<void()> completed) = 0;
};

// Components with an explicit initialisation step.
class Initializable {
 public:
  virtual ~Initializable() = default;
  virtual bool Initialized() const = 0;
  virtual void Init() = 0;
};

template <typename Item>
class InitializableWith {
 public:
  virtual ~InitializableWith() = default;
  virtual bool Initialized() const = 0;
  virtual void Init(Item item) = 0;
};

class Panel : public engine::Component, public Showable {
 public:
  // Raised with (this panel, new activity) when the panel switches its object.
  PanelShownEvent ShownChanged;

  // The animation player's identifiers of the states "Show" and "Hide".
  static std::int32_t ShowStateHash();
  static std::int32_t HideStateHash();

  // The panel's animation player; with none, every show and hide is immediate.
  engine::Animator* animator = nullptr;
  // Objects that follow the panel's activity.
  std::vector<engine::GameObject*> dependentObjects;
  PanelState currentState = PanelState::Hide;

  PanelShownEvent::Token SubscribeShownChanged(PanelShownEvent::Handler handler) override;
  void UnsubscribeShownChanged(PanelShownEvent::Token token) override;

  // The panel object's own active mark.
  bool IsShown() const override;
  PanelState CurrentState() const override { return currentState; }

  // Show; fails with engine::InvalidOperationError when the object is active.
  void Show(bool animate, std::function<void()> completed) override;
  virtual void OnShowFinished() {}
  void OnEnable() override;
  void OnDisable() override;
  // Hide; fails with engine::InvalidOperationError when the object is inactive.
  void Hide(bool animate, std::function<void()> completed) override;
  virtual void OnHideFinished() {}

  // Hides, unless the panel is already hidden or on its way out.
  void Exit() {
    if (currentState != PanelState::Hide && currentState != PanelState::HideAnimation) Hide(true, {});
  }

 protected:
  void SetCurrentState(PanelState state);
  void SetShown(bool visible);

 private:
  bool Animated(bool animate) const { return animate && animator != nullptr; }
  void TakeTaps(bool on);
  void WaitForStateEnd(std::int32_t hash, std::function<void()> action);
};

}  // namespace decant
