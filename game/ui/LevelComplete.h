#pragma once
// What happens when a level is solved: the level-complete popup with its
// result, the play count with its interstitial and rate-prompt schedule, and
// the next-level and level-list controls.

#include <cstdint>
#include "engine/core/Math.h"

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "game/common/StaticEvent.h"
#include "game/ui/Panel.h"
#include "game/ui/WinReveal.h"

namespace decant {

class WinPopup;

// The card the level-complete controller shows, set by the scene builder.
struct LevelCompleteParts {
  WinPopup* winPopup = nullptr;
};

class LevelCompleteController : public engine::Component {
 public:
  static constexpr float kPopupDelaySeconds = 0.2f;
  static inline LevelCompleteController* Instance = nullptr;

  LevelCompleteParts parts;

  void Awake() override { Instance = this; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // The level after the current one, or the level list after the last level.
  void LoadNextLevel();

 private:
  void OnLevelSolved(std::int32_t moves);
  void OnLevelFinished();
  engine::Routine ShowWinPopup();

  StaticEvent<std::int32_t>::Token _solvedToken = 0;
  StaticEvent<>::Token _finishedToken = 0;
  bool _subscribed = false;
};

// The controls and looks of the level-complete card, filled by the scene builder.
struct WinPopupParts {
  engine::Prefab winEffect;
  // How well the level went: the stars earned and the moves against the
  // level's par, revealed while the card comes in.
  WinReveal* reveal = nullptr;
};

class WinPopup : public Panel {
 public:
  static constexpr float kEffectScreenX = 0.5f;
  static constexpr float kEffectScreenY = 0.7f;  // from the bottom of the screen
  static constexpr float kEffectLifetime = 4.0f;

  WinPopupParts parts;

  void ShowResult(const WinResult& result);

  // The card's show ends when its reveal has: the stars are all in place
  // before the effect, the count and the ad and rate decisions.
  void OnShowFinished() override;
  // Next level and level list; while the card is still coming in, a press
  // of either completes the card at once instead.
  void OnPressNext();
  void OnPressLevels();

 private:
  static constexpr float kSkipSpeed = 1000.0f;
  bool SkipReveal();
  float _speedBeforeSkip = 0.0f;
};

}  // namespace decant
