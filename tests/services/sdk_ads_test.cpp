// The ads stand-in: fill behaviours, events on the callback thread, full-screen sessions.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "decant/build_settings.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/HouseAds.h"
#include "sdk/core/CallbackThread.h"
#include "sdk/core/Options.h"
#include "sdk/services/Dependencies.h"

namespace ads = sdk::ads;

namespace {

struct Recorder {
  std::mutex mutex;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  void Add(std::string e) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(e));
    threads.push_back(std::this_thread::get_id());
  }
};

// Resets the ads before and after each test, so loads, sessions and behaviour do not carry over;
// loads succeed unless a test chooses otherwise.
class AdsSdk : public ::testing::Test {
 protected:
  void SetUp() override {
    ads::ResetForTests();
    ads::SetBehaviour(ads::Behaviour{ads::Fill::Always, 1.0, 0.0, 0.0});
  }
  void TearDown() override { ads::ResetForTests(); }

  // Adds the handlers before loading, so no event can be missed, and returns once the outcome has
  // been raised. Under a failing behaviour the returned ad is not loaded. The handlers refer to
  // the recorder, which must therefore outlive the ad.
  std::shared_ptr<ads::RewardedAd> LoadedRewarded(Recorder& rec) {
    auto ad = ads::RewardedAd::Create("unit-r");
    ad->OnLoaded.Add([&rec] { rec.Add("loaded"); });
    ad->OnFailedToLoad.Add([&rec](const ads::AdError& e) { rec.Add("failed " + std::to_string(e.code)); });
    ad->OnEarnedReward.Add([&rec](const ads::Reward& r) { rec.Add("reward " + r.type); });
    ad->OnClosed.Add([&rec] { rec.Add("closed"); });
    ad->LoadAd(ads::AdRequest{});
    ads::WaitForCallbacks();
    return ad;
  }
};

}  // namespace

TEST(CallbackThread, RunsTasksByDueTimeThenPostingOrderAndWaitsForDelayedOnes) {
  sdk::CallbackThread t("test");
  std::vector<int> order;  // written only on t
  // Posted first but due last of the three, so it shows that the due time outranks the posting
  // order.
  t.Post([&] { order.push_back(3); }, 0.05);
  t.Post([&] { order.push_back(1); });
  t.Post([&] {
    order.push_back(2);
    // Counted from the moment this task runs, so it falls due after the 0.05 s task posted earlier
    // and has to come fourth.
    t.Post([&] { order.push_back(4); }, 0.06);
  });
  // Also waits for delayed tasks and for those posted by other tasks; the list may be read here
  // because the thread has finished with it.
  t.WaitIdle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// On the game's clock a delayed task waits for game time however much real time
// passes, and runs (before AdvanceGameClock returns) once game time reaches it.
TEST(CallbackThread, OnTheGameClockDelaysCountGameSeconds) {
  sdk::CallbackThread t("test-game-clock");
  sdk::CallbackThread::UseGameClock(true);
  // Sets game time before posting, so the two tasks fall due at 10.05 and 12.0.
  sdk::CallbackThread::AdvanceGameClock(10.0);
  // The tasks add 1 and 10, so the sum tells which of them ran: 1 is the first alone, 11 is both.
  std::atomic<int> ran{0};
  t.Post([&] { ran += 1; }, 0.05);
  t.Post([&] { ran += 10; }, 2.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // twice the delay, in real time
  const int beforeGameTime = ran.load();
  sdk::CallbackThread::AdvanceGameClock(10.04);
  const int justBefore = ran.load();
  sdk::CallbackThread::AdvanceGameClock(10.05);
  const int atHalf = ran.load();
  sdk::CallbackThread::AdvanceGameClock(12.0);
  const int atTwo = ran.load();
  // The clock is shared by the process, so it is put back before the stored results are checked.
  sdk::CallbackThread::UseGameClock(false);
  sdk::CallbackThread::AdvanceGameClock(0.0);
  EXPECT_EQ(beforeGameTime, 0);
  EXPECT_EQ(justBefore, 0);
  EXPECT_EQ(atHalf, 1);
  EXPECT_EQ(atTwo, 11);
}

// A delay beyond what the clock can count waits the longest delay instead of
// coming round to "due at once": tasks due sooner still run first.
TEST(CallbackThread, DelaysBeyondTheLongestWaitTheLongest) {
  sdk::CallbackThread t("test-long");
  std::atomic<int> ran{0};
  std::atomic<bool> markerRan{false};
  // The three delays rise from merely huge to infinite; converted carelessly, such a number can
  // overflow and land in the past.
  for (const double delay : {1e10, 1e300, std::numeric_limits<double>::infinity()}) t.Post([&] { ++ran; }, delay);
  t.Post([&] { markerRan = true; }, 0.02);
  // WaitIdle would also wait for the three long tasks and not return in any useful time.
  t.WaitDue();
  while (!markerRan) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ran, 0);
  // The waiting tasks refer to local variables that are destroyed before the queue is, so they are
  // removed first.
  t.DropPending();
}

// With no thread of its own the queue runs on the frame loop's thread, only
// when the loop delivers, each task once its time has come, in the same order.
TEST(CallbackThread, DeliveredFromTheFrameLoopRunsDueTasksOnTheCaller) {
  sdk::CallbackThread t("test-frames", sdk::CallbackThread::Delivery::FrameLoop);
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  bool currentInTask = false;
  t.Post([&] { order.push_back(3); }, 0.05);
  t.Post([&] { order.push_back(1); });
  t.Post([&] {
    order.push_back(2);
    ranOn.push_back(std::this_thread::get_id());
    currentInTask = t.IsCurrent();
    // Thirty seconds is longer than this test lasts, so neither delivery below can run it and
    // WaitIdle has to.
    t.Post([&] { order.push_back(4); }, 30.0);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(order.empty());  // nothing runs by itself
  sdk::CallbackThread::DeliverDue();
  // About 10 ms have passed, so the task due after 50 ms stays behind although it was posted
  // first.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ranOn, (std::vector<std::thread::id>{std::this_thread::get_id()}));
  // While a task runs, the caller's thread counts as the queue's own; once delivery is over it no
  // longer does.
  EXPECT_TRUE(currentInTask);
  EXPECT_FALSE(t.IsCurrent());
  // Together with the earlier 10 ms this makes at least 70 ms, past the 50 ms delay.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  sdk::CallbackThread::DeliverDue();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  t.WaitIdle();  // the rest at once, without waiting for its time
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// A task that delivers or waits for its own queue does not run the next task
// inside itself: the queue goes on after it, in order.
TEST(CallbackThread, AFrameLoopTaskThatDeliversDoesNotRunTheQueueInsideItself) {
  sdk::CallbackThread t("test-frames", sdk::CallbackThread::Delivery::FrameLoop);
  std::vector<std::string> log;
  t.Post([&] {
    log.push_back("first begins");
    // This call and the two waits must return at once. Running the queue here would log "second"
    // between the two lines, and waiting for the queue to empty would mean waiting for this very
    // task.
    sdk::CallbackThread::DeliverDue();
    t.WaitIdle();
    t.WaitDue();
    log.push_back("first ends");
  });
  t.Post([&] { log.push_back("second"); });
  sdk::CallbackThread::DeliverDue();
  EXPECT_EQ(log, (std::vector<std::string>{"first begins", "first ends", "second"}));
}

TEST(AdsBehaviour, ParsesEachModeAndRejectsTheRest) {
  struct Case {
    const char* text;
    ads::Fill fill;
    double rate;
  };
  for (const Case& c : {Case{"fill", ads::Fill::Always, 1.0}, Case{"offline", ads::Fill::Offline, 0.0},
                        Case{"slow", ads::Fill::Slow, 1.0}, Case{"rate:0.25", ads::Fill::Rate, 0.25}}) {
    const ads::Behaviour b = ads::ParseBehaviour(c.text);
    EXPECT_EQ(b.fill, c.fill) << c.text;
    EXPECT_DOUBLE_EQ(b.fillRate, c.rate) << c.text;
  }
  // Compares the two default delays without fixing either, so they can be tuned as long as slow
  // stays slower.
  EXPECT_GT(ads::ParseBehaviour("slow").loadSeconds, ads::ParseBehaviour("fill").loadSeconds);
  EXPECT_DOUBLE_EQ(ads::ParseBehaviour("fill,load=0").loadSeconds, 0.0);
  EXPECT_DOUBLE_EQ(ads::ParseBehaviour("fill,load=86400").loadSeconds, 86400.0);  // the longest delay
  // Refused are an empty or unknown mode, a rate that is missing or outside 0 to 1, an unknown
  // option, and a delay that is not a number or exceeds 86400 seconds.
  for (const char* bad : {"", "online", "rate:", "rate:1.5", "rate:-1", "fill,wait=1", "fill,load=x", "fill,load=86401",
                          "fill,load=1e10", "fill,load=inf"})
    EXPECT_THROW(ads::ParseBehaviour(bad), std::invalid_argument) << bad;
}

TEST_F(AdsSdk, LoadedFlagIsSetBeforeTheLoadedEventWhichArrivesOnTheCallbackThread) {
  auto ad = ads::InterstitialAd::Create("unit-i");
  bool flagSeenInHandler = false;
  std::thread::id raisedOn;
  ad->OnLoaded.Add([&] {
    // Asked from inside the handler: a flag set after the event would read false here, although it
    // would be true by the time the test checks it.
    flagSeenInHandler = ad->IsLoaded();
    raisedOn = std::this_thread::get_id();
  });
  ad->LoadAd(ads::AdRequest{});
  ads::WaitForCallbacks();
  EXPECT_TRUE(flagSeenInHandler);
  EXPECT_NE(raisedOn, std::this_thread::get_id());
  ASSERT_EQ(ads::LoadHistory().size(), 1u);
  EXPECT_EQ(ads::LoadHistory()[0].unitId, "unit-i");
}

TEST_F(AdsSdk, OfflineAndZeroFillRateFailEveryLoad) {
  for (const char* mode : {"offline,load=0", "rate:0,load=0"}) {
    ads::SetBehaviour(ads::ParseBehaviour(mode));
    Recorder rec;
    auto ad = LoadedRewarded(rec);
    EXPECT_FALSE(ad->IsLoaded()) << mode;
    // Searching backwards from position 0 tests for a prefix, so "offline" expects the network
    // error and "rate:0" the no-fill error.
    const std::string expected =
        std::string("failed ") +
        std::to_string(std::string(mode).rfind("offline", 0) == 0 ? ads::kErrorNetwork : ads::kErrorNoFill);
    EXPECT_EQ(rec.events, (std::vector<std::string>{expected})) << mode;
  }
}

TEST_F(AdsSdk, RewardedWatchedToTheEndEarnsThenClosesAndEarlyCloseEarnsNothing) {
  Recorder rec;
  auto ad = LoadedRewarded(rec);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  auto session = ads::CurrentFullScreen();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->kind(), ads::FullScreenSession::Kind::Rewarded);
  EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
  // Half of what remains must not end the session; the next tick covers the other half exactly and
  // must.
  session->Tick(session->remainingSeconds() / 2);
  EXPECT_FALSE(session->finished());
  session->Tick(session->remainingSeconds());
  EXPECT_TRUE(session->rewardEarned());
  // The session leaves the screen by itself at the end, while the pointer held here can still be
  // asked about the reward.
  EXPECT_FALSE(ads::CurrentFullScreen());
  ads::WaitForCallbacks();
  // The reward comes before the close, so a listener that lets go on close has already been paid.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "reward coins", "closed"}));

  Recorder rec2;
  auto second = LoadedRewarded(rec2);
  second->Show();
  ads::CurrentFullScreen()->Tick(0.5);
  ads::CurrentFullScreen()->Close();
  ads::WaitForCallbacks();
  EXPECT_EQ(rec2.events, (std::vector<std::string>{"loaded", "closed"}));
}

TEST_F(AdsSdk, ShowDoesNothingUnlessLoadedAndNothingElseIsOnScreen) {
  auto notLoaded = ads::InterstitialAd::Create("unit-i");
  notLoaded->Show();
  EXPECT_FALSE(ads::CurrentFullScreen());

  auto first = ads::InterstitialAd::Create("unit-i");
  // Both use the same unit but are separate ads, so showing one must leave the other's loaded
  // state alone.
  auto second = ads::InterstitialAd::Create("unit-i");
  first->LoadAd(ads::AdRequest{});
  second->LoadAd(ads::AdRequest{});
  ads::WaitForCallbacks();
  first->Show();
  auto session = ads::CurrentFullScreen();
  second->Show();
  EXPECT_EQ(ads::CurrentFullScreen(), session);
  EXPECT_TRUE(second->IsLoaded()) << "a refused show keeps the ad";
}

TEST_F(AdsSdk, BannerIsVisibleOnceLoadedAndItsLandingScreenRaisesClosed) {
  const auto size = ads::AdSize::PortraitAnchoredAdaptive(540);
  EXPECT_EQ(size.width, 540);
  EXPECT_GE(size.height, 50);
  EXPECT_THROW(ads::AdSize::PortraitAnchoredAdaptive(0), std::invalid_argument);

  auto banner = ads::BannerView::Create("unit-b", size, ads::AdPosition::Bottom);
  EXPECT_TRUE(ads::VisibleBanners().empty());
  bool closed = false;
  banner->OnClosed.Add([&] { closed = true; });
  banner->LoadAd(ads::AdRequest{});
  ads::WaitForCallbacks();
  ASSERT_EQ(ads::VisibleBanners().size(), 1u);
  banner->Hide();
  EXPECT_TRUE(ads::VisibleBanners().empty());
  // Hiding kept the loaded content, so the banner returns without another load.
  banner->Show();
  // A click opens the landing screen as a full-screen session, and closing that session raises the
  // banner's own closed event.
  banner->Click();
  auto landing = ads::CurrentFullScreen();
  ASSERT_TRUE(landing);
  EXPECT_EQ(landing->kind(), ads::FullScreenSession::Kind::BannerLanding);
  landing->Close();
  ads::WaitForCallbacks();
  EXPECT_TRUE(closed);
}

TEST(HouseAds, ParsesTheCatalogueAndNamesWhatIsWrong) {
  const auto list = ads::ParseHouseAds(
      R"({"ads":[{"id":"a","format":"rewarded","title":"T","countdownSeconds":3,"reward":{"type":"gems","amount":2.5}},
                   {"format":"banner"}]})");
  // The second entry gives nothing but a format, so the other fields may be left out.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].format, ads::Format::Rewarded);
  EXPECT_EQ(list[0].rewardType, "gems");
  EXPECT_DOUBLE_EQ(list[0].rewardAmount, 2.5);
  EXPECT_DOUBLE_EQ(list[0].countdownSeconds, 3.0);
  EXPECT_EQ(list[1].format, ads::Format::Banner);
  // These are empty text, a list at the top level, ads that are not a list, an unknown format, and
  // a title that is not text.
  for (const char* bad : {"", "[]", R"({"ads":{}})", R"({"ads":[{"format":"popup"}]})", R"({"ads":[{"title":5}]})"})
    EXPECT_THROW(ads::ParseHouseAds(bad), std::invalid_argument) << bad;
}

TEST(HouseAds, ARewardedVideoSaysTheRewardItIsShownFor) {
  ads::HouseAd ad;
  ad.body = "Stay for {reward}; yes, {reward}.";
  ad.rewardLabel = "your reward";
  EXPECT_EQ(ads::WithRewardLabel(ad, "3 more hints").body, "Stay for 3 more hints; yes, 3 more hints.");
  // An empty label falls back to the ad's own rewardLabel, so the sentence is never left with a
  // gap.
  EXPECT_EQ(ads::WithRewardLabel(ad, "").body, "Stay for your reward; yes, your reward.");
  // A label that holds the placeholder itself is said as it is, not expanded again.
  EXPECT_EQ(ads::WithRewardLabel(ad, "{reward}").body, "Stay for {reward}; yes, {reward}.");
  ad.body = "No placeholder.";
  EXPECT_EQ(ads::WithRewardLabel(ad, "5 more undos").body, "No placeholder.");
  EXPECT_EQ(ads::ParseHouseAds(R"({"ads":[{"format":"rewarded","reward":{"label":"gems"}}]})")[0].rewardLabel, "gems");
}

// The game shows an interstitial after a win and after a restart (the same
// level again): what a shipped one offers must hold after both.
TEST(HouseAds, ShippedInterstitialsPromiseNoNextLevel) {
  std::ifstream in(std::filesystem::path(decant::build::kSourceAssetDir) / "ads" / "house_ads.json");
  std::stringstream text;
  text << in.rdbuf();
  int interstitials = 0;
  for (const ads::HouseAd& ad : ads::ParseHouseAds(text.str())) {
    if (ad.format != ads::Format::Interstitial) continue;
    ++interstitials;
    // The spaces keep the end of one field from joining the start of the next and forming a word
    // that neither contains.
    std::string words = ad.title + " " + ad.body + " " + ad.action;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for text beyond ASCII.
    for (char& c : words) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(words.find("next"), std::string::npos) << ad.id << ": " << words;
  }
  // Without this the test would pass on a catalogue with no interstitials, having checked nothing.
  EXPECT_GT(interstitials, 0);
}

TEST_F(AdsSdk, CommandLineOptionsAreTakenOutAndApplied) {
  std::vector<std::string> args{"--level", "3", "--ads", "rate:0.5", "--services", "never", "x"};
  sdk::ApplyCommandLine(args);
  // The two known options go together with their values, and the remaining arguments keep their
  // order.
  EXPECT_EQ(args, (std::vector<std::string>{"--level", "3", "x"}));
  EXPECT_EQ(ads::CurrentBehaviour().fill, ads::Fill::Rate);
  EXPECT_TRUE(sdk::CurrentDependencyCheck().neverCompletes);
  // The fixture resets the ads but not the services, so the "never" outcome is undone by hand.
  sdk::ResetServicesForTests();
  // The cases are a missing value, an unknown ad mode and an unknown check outcome. Each list is
  // copied because the call takes options out of the one it is given.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--ads"}, {"--ads", "sometimes"}, {"--services", "x"}})
    EXPECT_THROW(sdk::ApplyCommandLine(bad), std::invalid_argument);
}
