#include "game/ui/ServicesSeam.h"

#include "game/services/AdManager.h"
#include "game/services/StorePageButton.h"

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
  if (AdManager::instance != nullptr) AdManager::instance->ShowInterstitial();
}

void OpenStorePage() {
  ++g_storeCalls;
  StorePageButton::OpenRatingPage();
}

}  // namespace decant::ui_services
