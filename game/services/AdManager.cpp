/*
 * Runs the game's ads from start-up to replacement. Awake settles which manager is live; Start
 * then initialises the SDK, requests the banner at once and leaves the two full-screen ads to
 * timed routines. Each request makes a new ad object, subscribes the handlers through
 * MainThreadQueue and then loads. Showing an ad needs one that has loaded; otherwise the show call
 * becomes a new request.
 */
#include "game/services/AdManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "decant/build_settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Routine.h"
#include "engine/media/UI.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MainThreadQueue.h"
#include "sdk/host/SdkHost.h"

namespace decant {
namespace {

namespace ads = sdk::ads;

// The SDK's default request; the game sets nothing on it.
ads::AdRequest CreateAdRequest() {
  return ads::AdRequest{};
}

}  // namespace

std::string FormatRewardAmount(double amount) {
  return engine::NumberText::Shortest(amount);
}

AdManager::AdManager()
    : bannerUnitId(build::kAdBannerId),
      interstitialUnitId(build::kAdInterstitialId),
      rewardedUnitId(build::kAdRewardedId) {}

void AdManager::Awake() {
  // The first manager to wake takes the instance. A later one sets the flag before its object
  // goes, so that its Start, should it still run, requests no ads.
  if (instance && instance.get() != this) {
    _duplicate = true;
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

namespace {

engine::Routine InterstitialWait(AdManager* self) {
  co_await engine::WaitSeconds{AdManager::kInterstitialWaitSeconds};
  self->RequestInterstitial();
  // The milestone is logged on this timed request, not from ShowInterstitial, so requests made
  // after a close log nothing. AnalyticsManager drops it if its own check has not passed by now.
  AnalyticsManager::LogInterstitialShown(LevelStore::HighestFinished(PlayerData::levelToPlay.difficulty));
}

engine::Routine RewardedWait(AdManager* self) {
  co_await engine::WaitSeconds{AdManager::kRewardedWaitSeconds};
  self->RequestRewardedVideo();
}

}  // namespace

void AdManager::Start() {
  if (_duplicate) return;
  ads::Initialize([](const ads::InitializationStatus&) {});
  sdk::host::EnsureSdkHost();
  ads::SetPauseAppWhileFullScreen(true);
  RequestBanner();
  StartRoutine(InterstitialWait(this));
  StartRoutine(RewardedWait(this));
}

void AdManager::OnDestroy() {
  // A duplicate is destroyed too, and must not clear the reference to the live manager.
  if (instance.get() == this) instance.reset();
}

// ---- requests ---------------------------------------------------------------------------

void AdManager::RequestBanner() {
  // Banner sizes are in points, so the strip keeps its place in the layout
  // at any pixel density.
  const int widthPoints =
      std::max(1, static_cast<int>(std::lround(engine::Screen::width() / engine::Canvas::PixelsPerPoint())));
  // A screen 1080 pixels wide at 3 pixels per point asks for 360 points. The lower bound of 1
  // keeps a screen that reports no width from asking for a zero-width banner.
  const ads::AdSize size = ads::AdSize::PortraitAnchoredAdaptive(widthPoints);
  bannerView = ads::BannerView::Create(bannerUnitId, size, ads::AdPosition::Bottom);
  // The handlers capture `this`, so each is tied to the life token: a call still queued when the
  // component is destroyed is dropped instead of using a dead pointer.
  const auto life = LifeToken();
  bannerView->OnLoaded.Add(MainThreadQueue::Bind<>(life, [this] { HandleAdLoaded(); }));
  bannerView->OnClosed.Add(MainThreadQueue::Bind<>(life, [this] { HandleAdClosed(); }));
  bannerView->LoadAd(CreateAdRequest());
}

void AdManager::RequestInterstitial() {
  interstitial = ads::InterstitialAd::Create(interstitialUnitId);
  const auto life = LifeToken();
  interstitial->OnLoaded.Add(MainThreadQueue::Bind<>(life, [this] { HandleInterstitialLoaded(); }));
  interstitial->OnClosed.Add(MainThreadQueue::Bind<>(life, [this] { HandleInterstitialClosed(); }));
  // Loading comes after the subscriptions, so an event fired during the load finds its handlers in
  // place.
  interstitial->LoadAd(CreateAdRequest());
}

void AdManager::RequestRewardedVideo() {
  // This replaces the manager's pointer only. RewardedVideoButton may still hold the previous ad,
  // which lives on until it lets go.
  rewardedVideo = ads::RewardedAd::Create(rewardedUnitId);
  const auto life = LifeToken();
  rewardedVideo->OnLoaded.Add(MainThreadQueue::Bind<>(life, [this] { HandleRewardedVideoLoaded(); }));
  rewardedVideo->OnFailedToLoad.Add(MainThreadQueue::Bind<const ads::AdError&>(
      life, [this](const ads::AdError& e) { HandleRewardedVideoFailedToLoad(e); }));
  rewardedVideo->OnEarnedReward.Add(MainThreadQueue::Bind<const ads::Reward&>(
      life, [this](const ads::Reward& r) { HandleRewardedVideoRewarded(r); }));
  rewardedVideo->OnClosed.Add(MainThreadQueue::Bind<>(life, [this] { HandleRewardedVideoClosed(); }));
  rewardedVideo->LoadAd(CreateAdRequest());
}

// ---- shows ------------------------------------------------------------------------------

void AdManager::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
  } else {
    // Nothing is shown on this call; the ad requested here can serve a later one.
    RequestInterstitial();
  }
}

void AdManager::ShowRewardedVideo(const std::string& rewardLabel) {
  if (rewardedVideo && rewardedVideo->IsLoaded()) {
    rewardedVideo->Show(rewardLabel);
  } else {
    RequestRewardedVideo();
    engine::Log::Info("Reward based video ad is not ready yet");
  }
}

bool AdManager::IsRewardedVideoReady() const {
  return rewardedVideo && rewardedVideo->IsLoaded();
}

void AdManager::ShowBanner() {
  // There is no banner before the first RequestBanner, so an earlier call does nothing.
  if (bannerView) bannerView->Show();
}

void AdManager::HideBanner() {
  if (bannerView) bannerView->Hide();
}

// ---- handlers ---------------------------------------------------------------------------

void AdManager::HandleAdLoaded() {
  engine::Log::Info("HandleAdLoaded event received.");
}

void AdManager::HandleAdClosed() {
  engine::Log::Info("HandleAdClosed event received");
}

void AdManager::HandleInterstitialLoaded() {
  engine::Log::Info("HandleInterstitialLoaded event received.");
}

void AdManager::HandleInterstitialClosed() {
  engine::Log::Info("HandleInterstitialClosed event received");
  RequestInterstitial();
}

void AdManager::HandleRewardedVideoLoaded() {
  engine::Log::Info("HandleRewardBasedVideoLoaded event received");
}

void AdManager::HandleRewardedVideoFailedToLoad(const ads::AdError&) {
  // A failed load is not repeated from here; the next one waits for another request, such as a
  // later ShowRewardedVideo.
  engine::Log::Info("HandleRewardBasedVideoFailedToLoaded event received");
}

void AdManager::HandleRewardedVideoRewarded(const ads::Reward& reward) {
  // The reward is only logged here. What the player receives comes from RewardedVideoButton, which
  // subscribes to the same ad.
  engine::Log::Info("HandleRewardBasedVideoRewarded event received for " + FormatRewardAmount(reward.amount) + " " +
                    reward.type);
}

void AdManager::HandleRewardedVideoClosed() {
  // The button's own close handler may run before or after this. Either order works, since it
  // unsubscribes through the pointer it kept, not through rewardedVideo.
  RequestRewardedVideo();
  engine::Log::Info("HandleRewardBasedVideoClosed event received");
}

}  // namespace decant
