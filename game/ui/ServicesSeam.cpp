#include "game/ui/ServicesSeam.h"

#if defined(DECANT_UI_HAS_SERVICES)
#include "game/services/AdsScriptManager.h"
#include "game/services/RateOpenUrl.h"
#endif

namespace decant::ui_services {

namespace {
int g_interstitialCalls = 0;
int g_storeCalls = 0;
}  // namespace

int ShowInterstitialCalls() { return g_interstitialCalls; }
int OpenStorePageCalls() { return g_storeCalls; }
void ResetCallCounts() { g_interstitialCalls = g_storeCalls = 0; }

void ShowInterstitial() {
  ++g_interstitialCalls;
#if defined(DECANT_UI_HAS_SERVICES)
  if (AdsScriptManager::instance != nullptr) AdsScriptManager::instance->ShowInterstitial();
#endif
}

void OpenStorePage() {
  ++g_storeCalls;
#if defined(DECANT_UI_HAS_SERVICES)
  RateOpenUrl::TurnOnUrl();
#endif
}

}  // namespace decant::ui_services
