#pragma once
// The one place the screens reach the ad manager, the rewarded-video button and
// the store link, counting the calls so tests can check the schedules.

#include "game/services/RewardedVideoButton.h"

namespace decant::ui_services {

// Shows a loaded interstitial, or asks for one; nothing when no ad manager runs.
void ShowInterstitial();
// Opens the game's store page.
void OpenStorePage();

// Height in screen pixels of the banner now on screen (0 when none shows).
float BannerHeightPixels();
// Height in screen pixels of the banner the ad manager asks for on this screen,
// shown or not: the room kept for it.
float BannerReservePixels();
// How often the screens made each call in this run (tests read these).
int ShowInterstitialCalls();
int OpenStorePageCalls();
void ResetCallCounts();

}  // namespace decant::ui_services
