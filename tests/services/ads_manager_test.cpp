// The ad manager: start-up requests and waits, shows, the event lines, the single instance,
// and events from the SDK thread reaching game state on the main thread only.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/services/AdManager.h"
#include "game/services/MainThreadQueue.h"
#include "tests/services/ServicesFixture.h"

namespace decant {
namespace {

using sdk::ads::Format;

// Each test builds an AdManager, moves the game on by frames or seconds, and then reads the SDK's
// load history, the captured info lines and the current full-screen session. Start-up is
// staggered: the banner is requested in the first frame, the interstitial about a second later and
// the rewarded video about a second after that. This is why a test waits 1.2 s when it needs an
// interstitial and 2.2 s when it needs a video. SDK events arrive on another thread and reach the
// game when a frame runs, so frames must pass between an event and a check of its effect.
class AdsManager : public testing::ServicesFixture {
 protected:
  AdManager* MakeManager(const char* name = "Ads") { return engine::CreateGameObject(name)->AddComponent<AdManager>(); }
};

TEST_F(AdsManager, OfflineStartUpRequestsEachAdOnceLogsTheRewardedFailureAndThenWaits) {
  // With load=0 a failure comes back without delay, so its line is already in the log when the
  // counts are checked.
  sdk::ads::SetBehaviour(sdk::ads::ParseBehaviour("offline,load=0"));
  MakeManager();
  Frames(1);
  EXPECT_EQ(Loads(Format::Banner), 1);
  EXPECT_EQ(Loads(Format::Interstitial), 0);
  Seconds(1.0f);
  EXPECT_EQ(Loads(Format::Interstitial), 1);
  EXPECT_EQ(Loads(Format::Rewarded), 0);
  // The waits follow one another: this brings the time to just over 2.1 s, past the second one,
  // while the check above shows that no video was requested after about one second.
  Seconds(1.1f);
  EXPECT_EQ(Loads(Format::Rewarded), 1);
  EXPECT_EQ(CountInfo("HandleRewardBasedVideoFailedToLoaded event received"), 1);

  Seconds(5.0f);
  EXPECT_EQ(sdk::ads::LoadHistory().size(), 3u) << "no timed retries";
  // The whole log is compared, so the banner and interstitial failures must leave no info line of
  // their own.
  EXPECT_EQ(Info(), std::vector<std::string>{"HandleRewardBasedVideoFailedToLoaded event received"});
}

TEST_F(AdsManager, FilledStartUpLogsEachLoadedLineWithItsOwnPunctuation) {
  auto* m = MakeManager();
  Seconds(2.2f);
  // The first two lines end in a full stop and the third does not; the comparison is exact, so a
  // tidied message fails here.
  EXPECT_EQ(Info(),
            (std::vector<std::string>{"HandleAdLoaded event received.", "HandleInterstitialLoaded event received.",
                                      "HandleRewardBasedVideoLoaded event received"}));
  EXPECT_TRUE(m->IsRewardedVideoReady());
  ASSERT_TRUE(m->banner());
  EXPECT_EQ(m->banner()->position(), sdk::ads::AdPosition::Bottom);
  EXPECT_EQ(m->banner()->size(), sdk::ads::AdSize::PortraitAnchoredAdaptive(540));
  EXPECT_EQ(m->banner()->unitId(), m->bannerUnitId);
  EXPECT_TRUE(sdk::ads::PauseAppWhileFullScreen());
  // No frame runs between hiding and showing, so both must take effect at once and on the banner
  // already loaded.
  m->HideBanner();
  EXPECT_TRUE(sdk::ads::VisibleBanners().empty());
  m->ShowBanner();
  EXPECT_EQ(sdk::ads::VisibleBanners().size(), 1u);
}

TEST_F(AdsManager, ShowInterstitialWithoutALoadedOneRequestsAnewEachTime) {
  // A load of 60 s outlasts the test, so each show below meets an interstitial that is not ready.
  sdk::ads::SetBehaviour(sdk::ads::ParseBehaviour("slow,load=60"));
  auto* m = MakeManager();
  Frames(1);
  m->ShowInterstitial();  // before the first second: none exists yet
  EXPECT_EQ(Loads(Format::Interstitial), 1);
  const auto first = m->interstitial;
  m->ShowInterstitial();  // still loading: replaced
  EXPECT_EQ(Loads(Format::Interstitial), 2);
  EXPECT_NE(m->interstitial, first);
  Seconds(1.0f);
  // Two shows and the start-up wait make three requests; a manager that skipped its own request
  // because one was pending would give 2.
  EXPECT_EQ(Loads(Format::Interstitial), 3) << "the start-up wait still makes its own request";
  EXPECT_FALSE(sdk::ads::CurrentFullScreen());
}

TEST_F(AdsManager, LoadedInterstitialShowsAndItsCloseRequestsTheNextOne) {
  auto* m = MakeManager();
  Seconds(1.2f);
  ASSERT_TRUE(m->interstitial && m->interstitial->IsLoaded());
  m->ShowInterstitial();
  auto session = sdk::ads::CurrentFullScreen();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->kind(), sdk::ads::FullScreenSession::Kind::Interstitial);
  session->Close();
  // The close event needs a frame to reach its handler, which makes the second request: one at
  // start-up plus one after the close.
  Frames(2);
  EXPECT_EQ(CountInfo("HandleInterstitialClosed event received"), 1);
  EXPECT_EQ(Loads(Format::Interstitial), 2);
}

TEST_F(AdsManager, ShowRewardedBeforeItLoadedRequestsAndSaysItIsNotReady) {
  sdk::ads::SetBehaviour(sdk::ads::ParseBehaviour("slow,load=60"));
  auto* m = MakeManager();
  Frames(1);
  EXPECT_FALSE(m->IsRewardedVideoReady());
  m->ShowRewardedVideo();
  // Start-up has not yet asked for a video after one frame, so this single request comes from the
  // show call itself.
  EXPECT_EQ(Loads(Format::Rewarded), 1);
  EXPECT_EQ(CountInfo("Reward based video ad is not ready yet"), 1);
}

TEST_F(AdsManager, ClosedRewardedRequestsTheNextVideoBeforeItsLine) {
  auto* m = MakeManager();
  Seconds(2.2f);
  ASSERT_TRUE(m->IsRewardedVideoReady());
  // Stays at -1 if the line is never written, which sets a missing line apart from a wrong order.
  long loadsWhenLogged = -1;
  engine::Log::SetSink([&](engine::LogLevel, const std::string& line) {
    if (line == "HandleRewardBasedVideoClosed event received") loadsWhenLogged = Loads(Format::Rewarded);
  });
  m->ShowRewardedVideo();
  sdk::ads::CurrentFullScreen()->Close();
  Frames(2);
  // The count is taken at the moment the line is written: the start-up load plus the replacement
  // make 2, whereas logging before requesting would give 1.
  EXPECT_EQ(loadsWhenLogged, 2);
}

TEST_F(AdsManager, RewardLineWritesTheAmountInItsShortestForm) {
  auto* m = MakeManager();
  m->HandleRewardedVideoRewarded(sdk::ads::Reward{"coins", 10.0});
  EXPECT_EQ(Info().back(), "HandleRewardBasedVideoRewarded event received for 10 coins");
  // The value 0.1 catches output with surplus binary digits, and -3.0 shows that a whole number
  // loses its fraction but keeps its sign.
  for (const auto& [amount, text] : {std::pair{2.5, "2.5"}, std::pair{0.1, "0.1"}, std::pair{-3.0, "-3"}})
    EXPECT_EQ(FormatRewardAmount(amount), text);
}

TEST_F(AdsManager, ASecondManagerInALaterSceneRemovesItselfAndTheFirstKeepsServing) {
  engine::SceneManager::Register("ads-a", [] { engine::CreateGameObject("Ads")->AddComponent<AdManager>(); });
  engine::SceneManager::Register("ads-b", [] { engine::CreateGameObject("Ads")->AddComponent<AdManager>(); });
  driver->LoadScene("ads-a");
  // Half a second is enough for the banner but not for the interstitial, so the first manager is
  // still in its start-up wait when the scene changes.
  Seconds(0.5f);
  AdManager* first = AdManager::instance.get();
  ASSERT_TRUE(first);
  const auto banner = first->banner();
  engine::SceneManager::LoadScene("ads-b");
  // Three seconds would see a second manager through both waits and raise the counts to 2. The
  // single interstitial also shows that the first manager's wait survived the scene change.
  Seconds(3.0f);
  EXPECT_EQ(AdManager::instance.get(), first);
  EXPECT_EQ(first->banner(), banner);
  EXPECT_EQ(engine::FindObjectsOfType<AdManager>().size(), 1u);
  EXPECT_EQ(Loads(Format::Banner), 1) << "the copy never started";
  EXPECT_EQ(Loads(Format::Interstitial), 1);
}

TEST_F(AdsManager, EventsFromTheSdkThreadRunOnTheMainThreadInArrivalOrder) {
  auto* m = MakeManager();
  Frames(2);  // the start-up banner's line is out of the way
  // Lines already logged are skipped below by starting at this index.
  const auto before = Info().size();
  m->RequestInterstitial();
  m->RequestRewardedVideo();
  m->RequestBanner();
  sdk::ads::WaitForCallbacks();
  // All three loads have been raised on the SDK thread; nothing of the game has run yet.
  EXPECT_TRUE(m->IsRewardedVideoReady());
  EXPECT_EQ(Info().size(), before);
  std::thread::id ranOn;
  // Posted after the three events, so it runs behind them in the same frame and records which
  // thread empties the queue.
  MainThreadQueue::Post(m->LifeToken(), [&] { ranOn = std::this_thread::get_id(); });
  Frames(1);
  const auto lines = Info();
  // The expected order is that of the three requests, not the start-up order, in which the banner
  // comes first.
  EXPECT_EQ(
      std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()),
      (std::vector<std::string>{"HandleInterstitialLoaded event received.",
                                "HandleRewardBasedVideoLoaded event received", "HandleAdLoaded event received."}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AdsManager, QueuedEventsOfADestroyedOwnerAreDropped) {
  MakeManager();
  Frames(1);
  bool ran = false;
  engine::GameObject* other = engine::CreateGameObject("Other");
  // Taken while the object is alive, because the pointer may not be used once the object has been
  // destroyed.
  const auto token = other->LifeToken();
  engine::Destroy(other);
  Frames(1);                                          // gone at the end of this frame
  MainThreadQueue::Post(token, [&] { ran = true; });  // an event that arrives afterwards
  Frames(2);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace decant
