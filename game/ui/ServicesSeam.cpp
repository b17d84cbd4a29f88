/*
 * Passes the screens' ad and store calls on to the services, and works out banner heights in
 * pixels from sizes given in points. The two counters are shared by the whole process and keep
 * rising until ResetCallCounts clears them.
 */
#include "game/ui/ServicesSeam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/media/UI.h"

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
  // Counted before the manager check, so the count means requests made, not ads shown.
  ++g_interstitialCalls;
  if (AdManager::instance != nullptr) AdManager::instance->ShowInterstitial();
}

float BannerHeightPixels() {
  // A banner's size is in points.
  float tallest = 0.0f;
  for (const auto& banner : sdk::ads::VisibleBanners())
    tallest = std::max(tallest, static_cast<float>(banner->size().height));
  return tallest * engine::Canvas::PixelsPerPoint();
}

float BannerReservePixels() {
  // The same size the ad manager asks for: points across the screen's width.
  const float ppp = engine::Canvas::PixelsPerPoint();
  // Whole points, at least 1: 1080 pixels at 3 pixels per point ask for a 360-point-wide banner,
  // whose height is then multiplied by 3.
  const int widthPoints = std::max(1, static_cast<int>(std::lround(engine::Screen::width() / ppp)));
  return static_cast<float>(sdk::ads::AdSize::PortraitAnchoredAdaptive(widthPoints).height) * ppp;
}

void OpenStorePage() {
  ++g_storeCalls;
  StorePageButton::OpenRatingPage();
}

}  // namespace decant::ui_services
