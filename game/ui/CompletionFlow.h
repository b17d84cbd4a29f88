#pragma once
// What happens when a level is solved: the level-complete popup, the play
// count with its interstitial and rate-prompt schedule, the rate prompt's
// answers, the next-level and level-list controls, and the spinning shine.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "game/common/StaticEvent.h"
#include "game/ui/Panel.h"

namespace decant {

class WinPopup;

class LevelCompleteController : public engine::Component {
 public:
  static constexpr float kPopupDelaySeconds = 0.2f;
  static inline LevelCompleteController* Instance = nullptr;

  WinPopup* _winPopup = nullptr;

  void Awake() override { Instance = this; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // The level after the current one, or the level list after the last level.
  void LoadNextLevel();

 private:
  void OnLevelFinished();
  engine::Routine ShowWinPopup();

  StaticEvent<>::Token _finishedToken = 0;
  bool _subscribed = false;
};

class WinPopup : public Panel {
 public:
  static constexpr float kEffectScreenX = 0.5f;
  static constexpr float kEffectScreenY = 0.7f;  // from the bottom of the screen
  static constexpr float kEffectLifetime = 4.0f;

  engine::Prefab _winEffect;

  void OnShowFinished() override;
  void OnPressNext();
  void OnPressLevels();
};

class RatePrompt : public Panel {
 public:
  void OnPressRate();
  void OnPressLater();
  void RecordRefusal();
};

// Keeps its object turning about z at speed degrees per second.
class RotateShine : public engine::Component {
 public:
  float speed = 45.0f;
  bool randomDirection = false;
  std::int32_t rotateDirection = 1;

  void OnEnable() override;
  void Update() override;
};

// Removes its object a set time after it was created.
class TimedDestroy : public engine::Component {
 public:
  void Arm(float seconds);
};

}  // namespace decant
