/*
 * Shows the manager's rewarded video on a click and runs the reward actions once it is earned.
 * OnClick subscribes through AddEvents and then shows the video, or requests one and puts up a
 * toast when none is loaded. Events are queued to the main thread, where the reward handler runs
 * the actions but leaves the subscriptions in place, while the close and failure handlers remove
 * them.
 */
#include "game/services/RewardedVideoScriptForButton.h"

#include "engine/widgets/ToastQueue.h"
#include "game/board/LadderScriptController.h"
#include "game/services/AdsScriptManager.h"
#include "game/services/MainThreadQueue.h"

namespace decant {
namespace {

bool PourRunning() {
    const LadderScriptController* board = LadderScriptController::Instance;
    return board && board->checkMaskOjb();
}

void ShowToast(const char* text, float seconds) {
    if (engine::ToastQueue* toast = engine::ToastQueue::Current()) toast->ShowMessage(text, seconds);
}

}  // namespace

void RewardedVideoScriptForButton::OnClick() {
    if (PourRunning()) return;
    AdsScriptManager* manager = AdsScriptManager::instance.get();
    if (!manager) return;
    if (manager->rewardBasedVideo && manager->rewardBasedVideo->IsLoaded()) {
        // Must precede the show call, or an early event could find no handler.
        AddEvents();
        manager->ShowRewardBasedVideo();
    } else {
        manager->RequestRewardBasedVideo();
        ShowToast(kNotAvailableText, kNotAvailableSeconds);
    }
}

void RewardedVideoScriptForButton::AddEvents() {
    AdsScriptManager* manager = AdsScriptManager::instance.get();
    if (!manager || !manager->rewardBasedVideo) return;
    // One subscription at a time: a video that never reported its close must not make
    // the next one reward twice.
    RemoveEvents();
    // The ids below belong to this ad, so it is held here until RemoveEvents hands them back,
    // whatever the manager's own pointer refers to by then.
    _subscribedAd = manager->rewardBasedVideo;
    const auto life = LifeToken();
    _rewardedSub = _subscribedAd->OnEarnedReward.Add(MainThreadQueue::Bind<const sdk::ads::Reward&>(
        life, [this](const sdk::ads::Reward& r) { HandleRewardBasedVideoRewarded(r); }));
    _closedSub = _subscribedAd->OnClosed.Add(MainThreadQueue::Bind<>(life, [this] { HandleRewardBasedVideoClosed(); }));
    _failedSub = _subscribedAd->OnFailedToLoad.Add(MainThreadQueue::Bind<const sdk::ads::AdError&>(
        life, [this](const sdk::ads::AdError& e) { HandleRewardBasedVideoFailedToLoad(e); }));
}

void RewardedVideoScriptForButton::RemoveEvents() {
    // Close, failure and destruction can follow one another; after the first removal the rest stop
    // here.
    if (!_subscribedAd) return;
    _subscribedAd->OnEarnedReward.Remove(_rewardedSub);
    _subscribedAd->OnClosed.Remove(_closedSub);
    _subscribedAd->OnFailedToLoad.Remove(_failedSub);
    _subscribedAd.reset();
    _rewardedSub = _closedSub = _failedSub = 0;
}

void RewardedVideoScriptForButton::HandleRewardBasedVideoRewarded(const sdk::ads::Reward&) {
    // Copy: a reward action may change this control's list.
    const auto actions = onRewarded;
    for (const auto& action : actions)
        if (action) action();
}

void RewardedVideoScriptForButton::HandleRewardBasedVideoClosed() { RemoveEvents(); }

void RewardedVideoScriptForButton::HandleRewardBasedVideoFailedToLoad(const sdk::ads::AdError&) { RemoveEvents(); }

// The ad may outlive this control, so its handlers are taken off here.
void RewardedVideoScriptForButton::OnDestroy() { RemoveEvents(); }

}  // namespace decant
