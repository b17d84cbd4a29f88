#pragma once
// Makes a control offer a rewarded video: shows the ad manager's video when one is
// loaded and runs onRewarded when the player watches it to the end; otherwise asks
// for a new video and tells the player to wait with a toast.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/Event.h"

namespace decant {

class RewardedVideoButton : public engine::Component {
 public:
  /// The reward action (scene data): each callback runs once per earned reward, in order.
  std::vector<std::function<void()>> onRewarded;

  static constexpr const char* kNotAvailableText = "Ad is not available now, please wait..";
  static constexpr float kNotAvailableSeconds = 1.5f;

  /// What the video gives, said before it starts ("Watch a video for 5 more undos");
  /// empty: the video starts at once.
  std::string offerText;
  /// What the video itself says it gives ("5 more undos"); empty: the video's own words.
  std::string videoLabel;
  /// The toast after an earned reward ("+5 undos"); empty: none.
  std::string rewardText;
  static constexpr const char* kClosedEarlyText = "Video closed early: nothing added";
  static constexpr float kRewardToastSeconds = 1.5f;
  /// Shows the offer (scene data): `text`, and `accept` to run when the player takes it.
  /// Without one the video starts at once.
  std::function<void(const std::string& text, std::function<void()> accept)> presentOffer;

  /// The control's one entry.
  void OnClick();

  void HandleRewardedVideoRewarded(const sdk::ads::Reward& reward);
  void HandleRewardedVideoClosed();
  void HandleRewardedVideoFailedToLoad(const sdk::ads::AdError& error);

  /// The rewarded ad this control is subscribed to, or null when idle.
  const std::shared_ptr<sdk::ads::RewardedAd>& subscribedAd() const { return _subscribedAd; }

  void OnDestroy() override;

 private:
  void StartVideo();
  void AddEvents();
  void RemoveEvents();

  std::shared_ptr<sdk::ads::RewardedAd> _subscribedAd;
  sdk::SubscriptionId _rewardedSub = 0;
  sdk::SubscriptionId _closedSub = 0;
  sdk::SubscriptionId _failedSub = 0;
  bool _earned = false;
};

}  // namespace decant
