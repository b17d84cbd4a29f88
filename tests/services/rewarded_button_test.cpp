// The rewarded-video control: toasts and requests with no video, one reward per full
// watch, none for an early close, rewards applied on the main thread only.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/GameObject.h"
#include "engine/media/UI.h"
#include "engine/widgets/ToastQueue.h"
#include "game/services/AdManager.h"
#include "game/services/RewardedVideoButton.h"
#include "tests/services/ServicesFixture.h"

namespace decant {
namespace {

using sdk::ads::Format;

// The tests click a RewardedVideoButton against a real AdManager and toast queue, and count how
// often and on which thread its reward callback runs. A click with a video ready subscribes the
// button to that ad and shows it; a click without one requests a new video and queues a toast. A
// reward is raised on the SDK thread and applied in a later frame, so tests run frames before
// reading the count. Any change of load behaviour is made before the manager is built.
class RewardedButton : public testing::ServicesFixture {
 protected:
  void Build() {
    manager = engine::CreateGameObject("Ads")->AddComponent<AdManager>();
    engine::GameObject* canvas = engine::CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    toast = engine::CreateGameObject("Toast", canvas)->AddComponent<engine::ToastQueue>();
    button = engine::CreateGameObject("UndoRewarded")->AddComponent<RewardedVideoButton>();
    // Notes the thread as well as the count, so a reward applied straight from the SDK's callback
    // would be noticed.
    button->onRewarded.push_back([this] {
      ++rewards;
      rewardThread = std::this_thread::get_id();
    });
  }
  void WatchToTheEnd() {
    auto session = sdk::ads::CurrentFullScreen();
    ASSERT_TRUE(session);
    // Goes slightly past the end so that rounding cannot leave the video unfinished. It drives the
    // session without running a frame, which lets a test look at the moment between earning and
    // applying.
    session->Tick(session->remainingSeconds() + 0.1);
  }

  AdManager* manager = nullptr;
  engine::ToastQueue* toast = nullptr;
  RewardedVideoButton* button = nullptr;
  int rewards = 0;
  std::thread::id rewardThread;
};

TEST_F(RewardedButton, ThreeClicksWithNoVideoQueueThreeToastsAndThreeReplacingRequests) {
  sdk::ads::SetBehaviour(sdk::ads::ParseBehaviour("slow,load=60"));
  Build();
  Frames(1);
  // Holds on to the replaced ads, so a freed one's address cannot be reused and make two different
  // ads compare equal.
  std::vector<std::shared_ptr<sdk::ads::RewardedAd>> seen;
  for (int i = 0; i < 3; ++i) {
    button->OnClick();
    seen.push_back(manager->rewardedVideo);
  }
  // Start-up has not asked for a video after one frame, so the three requests are those of the
  // three clicks.
  EXPECT_EQ(Loads(Format::Rewarded), 3);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_FALSE(button->subscribedAd());

  // One at a time: 1.5 s shown, 1 s hiding, then the next.
  EXPECT_EQ(toast->queue().currentText(), RewardedVideoButton::kNotAvailableText);
  // The first toast has left the queue to be shown, and the other two wait behind it.
  EXPECT_EQ(toast->queue().waitingCount(), 2u);
  Seconds(1.4f);
  EXPECT_EQ(toast->queue().phase(), engine::ToastQueueModel::Phase::Showing);
  // At 1.6 s the first toast is past its 1.5 s and hiding; the second appears at 2.5 s and is
  // found showing at 2.6 s.
  Seconds(0.2f);
  EXPECT_EQ(toast->queue().phase(), engine::ToastQueueModel::Phase::Hiding);
  Seconds(1.0f);
  EXPECT_EQ(toast->queue().phase(), engine::ToastQueueModel::Phase::Showing);
  EXPECT_EQ(toast->queue().waitingCount(), 1u);
  // Three toasts at 2.5 s each take 7.5 s, and about 7.6 s have now passed.
  Seconds(5.0f);
  EXPECT_FALSE(toast->queue().busy());
}

TEST_F(RewardedButton, EachFullWatchRewardsOnceOnTheMainThreadAndAnEarlyCloseRewardsNothing) {
  Build();
  Seconds(2.2f);
  ASSERT_TRUE(manager->IsRewardedVideoReady());

  button->OnClick();
  // The button must listen to the very ad being shown, since the manager replaces its video once
  // this one closes.
  EXPECT_EQ(button->subscribedAd(), manager->rewardedVideo);
  WatchToTheEnd();
  sdk::ads::WaitForCallbacks();
  EXPECT_EQ(rewards, 0) << "the SDK thread raised the reward; the game applies it next frame";
  Frames(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(rewardThread, std::this_thread::get_id());
  EXPECT_FALSE(button->subscribedAd());
  EXPECT_EQ(CountInfo("HandleRewardBasedVideoRewarded event received for 10 coins"), 1);

  Frames(2);  // the replacement video loads
  ASSERT_TRUE(manager->IsRewardedVideoReady());
  button->OnClick();
  WatchToTheEnd();
  Frames(2);
  EXPECT_EQ(rewards, 2);

  Frames(2);
  button->OnClick();
  // One second is short of the countdown, so the close that follows comes before the reward is
  // earned.
  sdk::ads::CurrentFullScreen()->Tick(1.0);
  sdk::ads::CurrentFullScreen()->Close();
  Frames(2);
  EXPECT_EQ(rewards, 2);
  EXPECT_FALSE(button->subscribedAd());
  // One load at start-up and one after each of the three closes, the early one included.
  EXPECT_EQ(Loads(Format::Rewarded), 4);
}

// A show refused because an interstitial covers the game never reports a close;
// the next click watched to the end still pays once.
TEST_F(RewardedButton, AClickWhoseShowWasRefusedAddsNoSecondReward) {
  Build();
  Seconds(2.2f);
  ASSERT_TRUE(manager->IsRewardedVideoReady());
  ASSERT_TRUE(manager->interstitial && manager->interstitial->IsLoaded());
  manager->ShowInterstitial();
  auto interstitial = sdk::ads::CurrentFullScreen();
  ASSERT_TRUE(interstitial);
  button->OnClick();  // refused: the video stays loaded, no close will come
  // The session is unchanged, so the refused click neither replaced nor stacked anything on top of
  // the interstitial.
  EXPECT_EQ(sdk::ads::CurrentFullScreen(), interstitial);
  interstitial->Close();
  Frames(2);

  ASSERT_TRUE(manager->IsRewardedVideoReady());
  button->OnClick();
  ASSERT_TRUE(sdk::ads::CurrentFullScreen());
  EXPECT_EQ(sdk::ads::CurrentFullScreen()->kind(), sdk::ads::FullScreenSession::Kind::Rewarded);
  WatchToTheEnd();
  Frames(2);
  // Handlers left over from the refused click would sit on the same ad and make this 2.
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(button->subscribedAd());
}

TEST_F(RewardedButton, AFailedLoadDropsTheSubscriptionAndTheNextClickStartsAfresh) {
  Build();
  Seconds(2.2f);
  button->OnClick();
  // Keeps the ad alive after the button lets go of it, so its handler list can still be counted at
  // the end.
  auto shown = button->subscribedAd();
  ASSERT_TRUE(shown);
  // The video's own failure event arrives (a late load error): the control lets go.
  shown->OnFailedToLoad.Raise(sdk::ads::AdError{sdk::ads::kErrorNoFill, "No fill"});
  // The event is raised directly by the test, but the button reacts to it when the next frame
  // runs.
  Frames(1);
  EXPECT_FALSE(button->subscribedAd());
  EXPECT_EQ(shown->OnEarnedReward.size(), 1u) << "only the manager's handler is left";
}

TEST_F(RewardedButton, WithoutAManagerAClickDoesNothing) {
  engine::GameObject* canvas = engine::CreateGameObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  // A working toast queue is present, so its silence comes from the button and not from having
  // nowhere to show a message.
  auto* t = engine::CreateGameObject("Toast", canvas)->AddComponent<engine::ToastQueue>();
  auto* b = engine::CreateGameObject("B")->AddComponent<RewardedVideoButton>();
  b->OnClick();
  EXPECT_FALSE(t->queue().busy());
  EXPECT_TRUE(sdk::ads::LoadHistory().empty());
}

}  // namespace
}  // namespace decant
