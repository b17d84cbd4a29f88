/*
 * Owns the banner, interstitial and rewarded ads of one component that outlives scene changes. The
 * first copy to wake registers itself in instance, and its Start brings up the SDK, requests the
 * banner and leaves the two full-screen ads to delayed routines. The request methods create an ad,
 * attach handlers and load it; the show methods display a loaded ad or fall back to a request.
 * Close events lead back to the request methods, which keeps a next ad on its way.
 */
#include "game/services/AdsScriptManager.h"

#include <charconv>

#include "decant/build_settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MainThreadQueue.h"
#include "game/ui/GameConsoleController.h"
#include "sdk/host/SdkHost.h"

namespace decant {
namespace {

namespace ads = sdk::ads;

// The SDK's default request; the game sets nothing on it.
ads::AdRequest CreateAdRequest() { return ads::AdRequest{}; }

}  // namespace

std::string FormatRewardAmount(double amount) {
    char buf[64];
    // Without a format argument to_chars writes the shortest digits that read back as the same
    // double, such as "2.5" or "10", and 64 characters are ample for that. It writes no
    // terminating null, hence the pointer pair below.
    const auto res = std::to_chars(buf, buf + sizeof buf, amount);
    return std::string(buf, res.ptr);
}

AdsScriptManager::AdsScriptManager()
    : adsBannerID(build::kAdBannerId),
      adsInterstitialID(build::kAdInterstitialId),
      adsRewardVideoID(build::kAdRewardedId) {}

void AdsScriptManager::Awake() {
    // The first manager to wake keeps the slot; a later one marks itself, removes its object and
    // leaves instance untouched.
    if (instance && instance.get() != this) {
        _duplicate = true;
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

namespace {

engine::Routine InterstitialWait(AdsScriptManager* self) {
    co_await engine::WaitSeconds{AdsScriptManager::kInterstitialWaitSeconds};
    self->RequestInterstitial();
    // Reports the finished levels once, after the first request is made, whether or not an ad is
    // displayed.
    AnalyticsManager::LogShowInter(GameConsoleController::FINISH_LEVELS_NUMBER());
}

engine::Routine RewardedWait(AdsScriptManager* self) {
    co_await engine::WaitSeconds{AdsScriptManager::kRewardedWaitSeconds};
    self->RequestRewardBasedVideo();
}

}  // namespace

void AdsScriptManager::Start() {
    // Stops a duplicate that still gets its Start call, which would otherwise request a second set
    // of ads.
    if (_duplicate) return;
    ads::Initialize([](const ads::InitializationStatus&) {});
    sdk::host::EnsureSdkHost();
    ads::SetPauseAppWhileFullScreen(true);
    RequestBanner();
    // Both waits run side by side, so each delay counts from Start and not from the other request.
    StartRoutine(InterstitialWait(this));
    StartRoutine(RewardedWait(this));
}

void AdsScriptManager::OnDestroy() {
    // Only the registered manager clears the slot; a duplicate going away leaves it alone.
    if (instance.get() == this) instance.reset();
}

// ---- requests ---------------------------------------------------------------------------

void AdsScriptManager::RequestBanner() {
    const ads::AdSize size = ads::AdSize::PortraitAnchoredAdaptive(engine::Screen::width());
    bannerView = ads::BannerView::Create(adsBannerID, size, ads::AdPosition::Bottom);
    // Ad events can arrive late and the lambdas hold a raw this, so each is bound together with
    // this component's life token.
    const auto life = LifeToken();
    bannerView->OnLoaded.Add(MainThreadQueue::Bind<>(life, [this] { HandleAdLoaded(); }));
    bannerView->OnClosed.Add(MainThreadQueue::Bind<>(life, [this] { HandleAdClosed(); }));
    bannerView->LoadAd(CreateAdRequest());
}

// Also runs after each close and from a show call without a loaded ad; the new object takes the
// place of the held one, even if that is still loading.
void AdsScriptManager::RequestInterstitial() {
    interstitial = ads::InterstitialAd::Create(adsInterstitialID);
    const auto life = LifeToken();
    interstitial->OnLoaded.Add(MainThreadQueue::Bind<>(life, [this] { HandleInterstitialLoaded(); }));
    interstitial->OnClosed.Add(MainThreadQueue::Bind<>(life, [this] { HandleInterstitialClosed(); }));
    interstitial->LoadAd(CreateAdRequest());
}

void AdsScriptManager::RequestRewardBasedVideo() {
    rewardBasedVideo = ads::RewardedAd::Create(adsRewardVideoID);
    const auto life = LifeToken();
    rewardBasedVideo->OnLoaded.Add(MainThreadQueue::Bind<>(life, [this] { HandleRewardBasedVideoLoaded(); }));
    rewardBasedVideo->OnFailedToLoad.Add(MainThreadQueue::Bind<const ads::AdError&>(
        life, [this](const ads::AdError& e) { HandleRewardBasedVideoFailedToLoaded(e); }));
    rewardBasedVideo->OnEarnedReward.Add(MainThreadQueue::Bind<const ads::Reward&>(
        life, [this](const ads::Reward& r) { HandleRewardBasedVideoRewarded(r); }));
    rewardBasedVideo->OnClosed.Add(MainThreadQueue::Bind<>(life, [this] { HandleRewardBasedVideoClosed(); }));
    rewardBasedVideo->LoadAd(CreateAdRequest());
}

// ---- shows ------------------------------------------------------------------------------

void AdsScriptManager::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
    } else {
        RequestInterstitial();
    }
}

// The request made here is also the way back after a failed load, since the failure handler only
// logs.
void AdsScriptManager::ShowRewardBasedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
    } else {
        RequestRewardBasedVideo();
        engine::Log::Info("Reward based video ad is not ready yet");
    }
}

bool AdsScriptManager::CheckRewardedAds() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdsScriptManager::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void AdsScriptManager::HideBanner() {
    if (bannerView) bannerView->Hide();
}

// ---- handlers ---------------------------------------------------------------------------

void AdsScriptManager::HandleAdLoaded() { engine::Log::Info("HandleAdLoaded event received."); }

void AdsScriptManager::HandleAdClosed() { engine::Log::Info("HandleAdClosed event received"); }

void AdsScriptManager::HandleInterstitialLoaded() { engine::Log::Info("HandleInterstitialLoaded event received."); }

void AdsScriptManager::HandleInterstitialClosed() {
    engine::Log::Info("HandleInterstitialClosed event received");
    RequestInterstitial();
}

void AdsScriptManager::HandleRewardBasedVideoLoaded() {
    engine::Log::Info("HandleRewardBasedVideoLoaded event received");
}

void AdsScriptManager::HandleRewardBasedVideoFailedToLoaded(const ads::AdError&) {
    engine::Log::Info("HandleRewardBasedVideoFailedToLoaded event received");
}

void AdsScriptManager::HandleRewardBasedVideoRewarded(const ads::Reward& reward) {
    engine::Log::Info("HandleRewardBasedVideoRewarded event received for " + FormatRewardAmount(reward.amount) + " " +
                      reward.type);
}

void AdsScriptManager::HandleRewardBasedVideoClosed() {
    // Replaces the used ad first; from here on CheckRewardedAds reads the new one and stays false
    // until that has loaded.
    RequestRewardBasedVideo();
    engine::Log::Info("HandleRewardBasedVideoClosed event received");
}

}  // namespace decant
