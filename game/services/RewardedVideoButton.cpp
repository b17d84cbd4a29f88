/*
 * Takes a press through to a reward. OnClick puts up an offer if one is set, and StartVideo checks
 * everything again, subscribes to the loaded ad and shows it. The ad's events come back through
 * MainThreadQueue: a reward runs the actions, while a close or a failed load ends the
 * subscription.
 */
#include "game/services/RewardedVideoButton.h"

#include "engine/widgets/ToastQueue.h"
#include "game/board/Board.h"
#include "game/services/AdManager.h"
#include "game/services/MainThreadQueue.h"

namespace decant {
namespace {

bool PourRunning() {
  const Board* board = Board::Instance;
  return board && board->AnyPourRunning();
}

void ShowToast(const char* text, float seconds) {
  if (engine::ToastQueue* toast = engine::ToastQueue::Current()) toast->ShowMessage(text, seconds);
}

}  // namespace

void RewardedVideoButton::OnClick() {
  if (PourRunning()) return;
  AdManager* manager = AdManager::instance.get();
  if (!manager) return;
  if (manager->rewardedVideo && manager->rewardedVideo->IsLoaded()) {
    if (presentOffer && !offerText.empty()) {
      // The offer may be accepted after this button is gone; the reference then gives null and
      // nothing starts.
      engine::ObjectRef<RewardedVideoButton> self(this);
      presentOffer(offerText, [self] {
        if (RewardedVideoButton* button = self.get()) button->StartVideo();
      });
      return;
    }
    StartVideo();
  } else {
    manager->RequestRewardedVideo();
    ShowToast(kNotAvailableText, kNotAvailableSeconds);
  }
}

void RewardedVideoButton::StartVideo() {
  // A pour may have begun while the offer was up, so the test in OnClick is not enough.
  if (PourRunning()) return;
  AdManager* manager = AdManager::instance.get();
  if (!manager) return;
  // The offer may have stayed up while the video it offered went away.
  if (!manager->rewardedVideo || !manager->rewardedVideo->IsLoaded()) {
    manager->RequestRewardedVideo();
    ShowToast(kNotAvailableText, kNotAvailableSeconds);
    return;
  }
  // Subscribed before the show, so that no event of this video is missed.
  AddEvents();
  manager->ShowRewardedVideo(videoLabel);
}

void RewardedVideoButton::AddEvents() {
  AdManager* manager = AdManager::instance.get();
  if (!manager || !manager->rewardedVideo) return;
  // One subscription at a time: a video that never reported its close must not make
  // the next one reward twice.
  RemoveEvents();
  _earned = false;
  // Kept because the manager puts a new ad in rewardedVideo after a close, while the subscription
  // numbers belong to this one.
  _subscribedAd = manager->rewardedVideo;
  const auto life = LifeToken();
  _rewardedSub = _subscribedAd->OnEarnedReward.Add(MainThreadQueue::Bind<const sdk::ads::Reward&>(
      life, [this](const sdk::ads::Reward& r) { HandleRewardedVideoRewarded(r); }));
  _closedSub = _subscribedAd->OnClosed.Add(MainThreadQueue::Bind<>(life, [this] { HandleRewardedVideoClosed(); }));
  _failedSub = _subscribedAd->OnFailedToLoad.Add(MainThreadQueue::Bind<const sdk::ads::AdError&>(
      life, [this](const sdk::ads::AdError& e) { HandleRewardedVideoFailedToLoad(e); }));
}

void RewardedVideoButton::RemoveEvents() {
  // Lets close, failure and OnDestroy each call this in any order; once the ad is released,
  // further calls do nothing.
  if (!_subscribedAd) return;
  _subscribedAd->OnEarnedReward.Remove(_rewardedSub);
  _subscribedAd->OnClosed.Remove(_closedSub);
  _subscribedAd->OnFailedToLoad.Remove(_failedSub);
  _subscribedAd.reset();
  _rewardedSub = _closedSub = _failedSub = 0;
}

void RewardedVideoButton::HandleRewardedVideoRewarded(const sdk::ads::Reward&) {
  // Copy: a reward action may change this control's list.
  const auto actions = onRewarded;
  // Set before the actions run, so the close handler that follows does not show the closed-early
  // message.
  _earned = true;
  for (const auto& action : actions)
    if (action) action();
  if (!rewardText.empty()) ShowToast(rewardText.c_str(), kRewardToastSeconds);
}

void RewardedVideoButton::HandleRewardedVideoClosed() {
  // Only a video shown from here says what closing it early cost.
  if (_subscribedAd && !_earned && !offerText.empty()) ShowToast(kClosedEarlyText, kRewardToastSeconds);
  // Comes after the test above, which needs _subscribedAd still set.
  RemoveEvents();
}

void RewardedVideoButton::HandleRewardedVideoFailedToLoad(const sdk::ads::AdError&) {
  RemoveEvents();
}

void RewardedVideoButton::OnDestroy() {
  RemoveEvents();
}

}  // namespace decant
