// Analytics milestones, the dependency check's outcomes, crash reports of engine-caught errors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "game/data/PlayerData.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/CrashReportManager.h"
#include "sdk/host/SdkHost.h"
#include "tests/services/ServicesFixture.h"

namespace decant {
namespace {

// The tests pair a chosen outcome of the SDK's dependency check with the analytics, crash-report
// and ad managers, run frames, and read what was logged or written to the reports folder. The
// outcome and the saved level are set before frames run, since the managers act on them during
// start-up. The check's result takes a couple of frames to arrive, so readiness is asserted before
// a test relies on it. The level milestones are sent through a static call that does nothing until
// a manager is ready.
class Services : public testing::ServicesFixture {
 protected:
  AnalyticsManager* ReadyAnalytics() {
    auto* a = engine::CreateGameObject("Analytics")->AddComponent<AnalyticsManager>();
    Frames(2);
    EXPECT_TRUE(a->hasInitialized.load());
    return a;
  }
};

class Thrower : public engine::Component {
 public:
  // Throws anew in each frame; the engine catches it, and both the text and the exception type are
  // looked for in the report.
  void Update() override { throw std::out_of_range("no tube at index 9"); }
};

TEST_F(Services, MilestonesFollowTheClosedRanges) {
  struct Case {
    int n;
    const char* event;  // null: nothing logged
    const char* parameter;
  };
  // The cases sit on both sides of each edge: 36 to 49, 701 to 999, and 1490 upwards. The
  // parameter's name is fixed for a range while its value is the level itself, so 49 is sent as
  // CurentLevel_35 = 49. The names must match letter for letter.
  const Case cases[] = {
      {35, nullptr, nullptr},
      {36, "Ads_Inter", "CurentLevel_35"},
      {49, "Ads_Inter", "CurentLevel_35"},
      {50, nullptr, nullptr},
      {700, nullptr, nullptr},
      {701, "Lvevl_HalfFinish", "CurentLevel_700"},
      {999, "Lvevl_HalfFinish", "CurentLevel_700"},
      {1000, nullptr, nullptr},
      {1489, nullptr, nullptr},
      {1490, "Lvevl_AllFinish", "CurentLevel_1489"},
      {2000, "Lvevl_AllFinish", "CurentLevel_1489"},
      {0, nullptr, nullptr},
      {-36, nullptr, nullptr},
  };
  ReadyAnalytics();
  // The log grows through the loop, so this running total lets a case that sends nothing be told
  // from one that sends a line.
  std::size_t expectedLines = 0;
  for (const Case& c : cases) {
    AnalyticsManager::LogInterstitialShown(c.n);
    const auto lines = AnalyticsLines();
    if (!c.event) {
      EXPECT_EQ(lines.size(), expectedLines) << c.n;
      continue;
    }
    // Must stop the test on failure, because the checks below read the last line and there may be
    // none.
    ASSERT_EQ(lines.size(), ++expectedLines) << c.n;
    EXPECT_EQ(lines.back()["event"], c.event) << c.n;
    EXPECT_EQ(lines.back()["params"], (nlohmann::json{{c.parameter, c.n}})) << c.n;
  }
}

TEST_F(Services, MilestoneCallsAreSkippedWithoutAReadyManager) {
  AnalyticsManager::LogInterstitialShown(36);  // none registered
  // The check never completes, so the manager exists but its app pointer stays null and it never
  // becomes ready.
  sdk::SetDependencyCheck(sdk::ParseDependencyCheck("never"));
  auto* a = engine::CreateGameObject("Analytics")->AddComponent<AnalyticsManager>();
  Seconds(1.0f);
  EXPECT_FALSE(a->hasInitialized.load());
  EXPECT_EQ(a->app.load(), nullptr);
  AnalyticsManager::LogInterstitialShown(36);
  EXPECT_TRUE(AnalyticsLines().empty());
  AnalyticsManager::LogTutorialComplete();  // no readiness test
  ASSERT_EQ(AnalyticsLines().size(), 1u);
  EXPECT_EQ(AnalyticsLines()[0]["event"], sdk::analytics::kEventTutorialComplete);
}

TEST_F(Services, AdManagerSendsTheRunsMilestoneOnlyWhenAnalyticsIsReadyByItsFirstSecond) {
  for (const char* check : {"available,delay=0", "never"}) {
    SCOPED_TRACE(check);
    // Run by hand so that the second outcome starts from a fresh engine, log and saved data. The
    // calls stay paired with the framework's own SetUp before the loop and TearDown after it.
    TearDown();
    SetUp();
    // 36 is the lowest level that sends a milestone, so a ready manager has something to send.
    PlayerData::SetInt("Easy_Level_Complete", 36);
    sdk::SetDependencyCheck(sdk::ParseDependencyCheck(check));
    engine::CreateGameObject("Analytics")->AddComponent<AnalyticsManager>();
    engine::CreateGameObject("Ads")->AddComponent<AdManager>();
    Seconds(0.9f);
    EXPECT_TRUE(AnalyticsLines().empty());
    // Brings the time to 1.2 s, past the first second at which the ad manager sends the milestone;
    // at 0.9 s nothing had gone out.
    Seconds(0.3f);
    const auto lines = AnalyticsLines();
    if (std::string(check) == "never") {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0]["event"], "Ads_Inter");
      EXPECT_EQ(lines[0]["params"]["CurentLevel_35"], 36);
    }
  }
}

TEST_F(Services, AFailedCheckLogsOneLinePerServiceAndTheGamePlaysOn) {
  sdk::SetDependencyCheck(sdk::ParseDependencyCheck("outdated,delay=0"));
  auto* analytics = engine::CreateGameObject("Analytics")->AddComponent<AnalyticsManager>();
  engine::CreateGameObject("Crash")->AddComponent<CrashReportManager>();
  engine::CreateGameObject("Ads")->AddComponent<AdManager>();
  // 40 lies within 36 to 49, so an empty analytics log at the end comes from the failed check and
  // not from a level without a milestone.
  PlayerData::SetInt("Easy_Level_Complete", 40);
  Seconds(3.0f);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  // Searched for instead of compared by position, since the order in which the two services report
  // is not part of the rule.
  EXPECT_NE(std::find(errors.begin(), errors.end(), "Could not resolve all analytics dependencies: ServiceOutdated"),
            errors.end());
  EXPECT_NE(
      std::find(errors.begin(), errors.end(), "Could not resolve all crash reporting dependencies: ServiceOutdated"),
      errors.end());
  EXPECT_FALSE(analytics->hasInitialized.load());
  EXPECT_FALSE(sdk::crash::ReportsUncaughtExceptionsAsFatal());
  EXPECT_TRUE(AnalyticsLines().empty());
  // Three seconds cover both start-up waits, so the banner, the interstitial and the video have
  // each been requested once.
  EXPECT_EQ(sdk::ads::LoadHistory().size(), 3u) << "ads still run";
}

TEST_F(Services, OnceReadyTheCrashReporterWritesEveryErrorTheEngineCatches) {
  engine::CreateGameObject("Crash")->AddComponent<CrashReportManager>();
  Frames(2);
  // The reporter must be ready before the faulty object exists, or its first error would go
  // unreported and the count below would be short.
  ASSERT_TRUE(sdk::crash::ReportsUncaughtExceptionsAsFatal());
  sdk::host::SetLevelProvider([] { return 17; });
  engine::CreateGameObject("Faulty")->AddComponent<Thrower>();
  Frames(2);  // one error per frame, and the frames go on
  std::vector<std::filesystem::path> reports;
  for (const auto& e : std::filesystem::directory_iterator(sdk::crash::ReportsFolder())) reports.push_back(e.path());
  // Two frames give two throws and so two files. A folder is listed in no fixed order, but both
  // reports describe the same error, so either will do for the text check.
  ASSERT_EQ(reports.size(), 2u);
  std::ifstream in(reports[0]);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* part : {"message: no tube at index 9", "level in play: 17", "where: Update", "std::out_of_range"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

}  // namespace
}  // namespace decant
