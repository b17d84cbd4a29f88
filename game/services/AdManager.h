#pragma once
// The game's one ad component: starts the ads SDK, keeps a banner at the bottom of the
// screen, keeps an interstitial and a rewarded video loading in the background and
// shows them on request. Every ad event is logged as one line; closed full-screen ads
// are replaced at once. Only the first manager created lives; later copies remove
// their own object.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/ads/Ads.h"

namespace decant {

class AdManager : public engine::Component {
 public:
  // Ad unit ids (scene data; the scene sets them from the build settings).
  std::string bannerUnitId;
  std::string interstitialUnitId;
  std::string rewardedUnitId;

  std::shared_ptr<sdk::ads::InterstitialAd> interstitial;
  std::shared_ptr<sdk::ads::RewardedAd> rewardedVideo;

  /// The live manager, or null. Callers skip their call when it is null.
  static engine::ObjectRef<AdManager> instance;

  AdManager();

  void ShowInterstitial();
  // `rewardLabel`: what this video gives ("3 more hints"), said by the video.
  void ShowRewardedVideo(const std::string& rewardLabel = {});
  bool IsRewardedVideoReady() const;
  void ShowBanner();
  void HideBanner();

  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardedVideo();

  // Ad event handlers (run on the main thread).
  void HandleAdLoaded();
  void HandleAdClosed();
  void HandleInterstitialLoaded();
  void HandleInterstitialClosed();
  void HandleRewardedVideoLoaded();
  void HandleRewardedVideoFailedToLoad(const sdk::ads::AdError& error);
  void HandleRewardedVideoRewarded(const sdk::ads::Reward& reward);
  void HandleRewardedVideoClosed();

  /// The current banner, or null before the first request.
  const std::shared_ptr<sdk::ads::BannerView>& banner() const { return bannerView; }

  /// Seconds from start-up to the first interstitial request and to the first rewarded one.
  static constexpr float kInterstitialWaitSeconds = 1.0f;
  static constexpr float kRewardedWaitSeconds = 2.0f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<sdk::ads::BannerView> bannerView;
  bool _duplicate = false;
};

inline engine::ObjectRef<AdManager> AdManager::instance{};

/// The reward line's amount: the shortest decimal text that reads back as the same
/// number ("10" for 10.0, "2.5" for 2.5).
std::string FormatRewardAmount(double amount);

}  // namespace decant
