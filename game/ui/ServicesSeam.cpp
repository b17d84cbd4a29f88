#include "game/ui/ServicesSeam.h"

#include <algorithm>

#include "game/services/AdManager.h"
#include "game/services/StorePageButton.h"
#include "sdk/ads/Ads.h"

namespace decant::ui_services {

namespace {
int g_interstitialCalls = 0;
int g_storeCalls = 0;
}  // namespace

int ShowInterstitialCalls() {
  return g_interstitialCalls;
}
int OpenStorePageCalls() {
  return g_storeCalls;
}
void ResetCallCounts() {
  g_interstitialCalls = g_storeCalls = 0;
}

void ShowInterstitial() {
  ++g_interstitialCalls;
  if (AdManager::instance != nullptr) AdManager::instance->ShowInterstitial();
}

float BannerHeightPixels() {
  float tallest = 0.0f;
  for (const auto& banner : sdk::ads::VisibleBanners())
    tallest = std::max(tallest, static_cast<float>(banner->size().height));
  return tallest;
}

void OpenStorePage() {
  ++g_storeCalls;
  StorePageButton::OpenRatingPage();
}

}  // namespace decant::ui_services
