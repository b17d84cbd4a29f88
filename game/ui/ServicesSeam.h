#pragma once
// The one place the screens reach the ad manager, the rewarded-video button and
// the store link. With the services library in the build these are the real
// classes; without it (a UI-only build) a silent stand-in keeps the screens
// working: no ads, no store page, a video button that never rewards.

#include "engine/core/Component.h"

#if defined(DECANT_UI_HAS_SERVICES)
#include "game/services/RewardedVideoScriptForButton.h"
#else
#include <functional>
#include <vector>

namespace decant {
class RewardedVideoScriptForButton : public engine::Component {
 public:
  std::vector<std::function<void()>> onRewarded;
  void OnClick() {}
};
}  // namespace decant
#endif

namespace decant::ui_services {

// Shows a loaded interstitial, or asks for one; nothing when no ad manager runs.
void ShowInterstitial();
// Opens the game's store page.
void OpenStorePage();

// How often the screens made each call in this run (tests read these).
int ShowInterstitialCalls();
int OpenStorePageCalls();
void ResetCallCounts();

}  // namespace decant::ui_services
