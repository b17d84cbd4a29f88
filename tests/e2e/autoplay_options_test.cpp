// The autoplay's command line: level ranges and the data folder it starts from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay/Autoplay.h"
#include "tests/e2e/Child.h"

namespace decant::e2e {
namespace {

TEST(AutoplayRange, ReadsRangesAndSingleLevels) {
  const struct {
    const char* text;
    int from, to;
  } good[] = {{"1-12", 1, 12}, {"1488-1490", 1488, 1490}, {"7", 7, 7}, {"5-5", 5, 5}, {"1-1490", 1, 1490}};
  for (const auto& c : good) {
    EXPECT_EQ(autoplay::ParseRange(c.text, 1490), std::make_pair(c.from, c.to)) << c.text;
  }
}

TEST(AutoplayRange, RefusesWhatIsNoRangeOfShippedLevels) {
  for (const char* text : {"", "0-3", "3-2", "1-1491", "1491", "a-b", "-3", "1-", "+1-2", "1-2-3", "1 -2", "12x"}) {
    EXPECT_THROW(autoplay::ParseRange(text, 1490), std::invalid_argument) << '"' << text << '"';
  }
}

TEST(AutoplayOptions, TakesItsOwnAndLeavesTheRest) {
  engine::AppOptions app;
  app.headless = true;
  app.dataDir = "/tmp/somewhere";
  std::vector<std::string> args{"--ads", "fill", "--autoplay", "3-9", "--autoplay-limit", "42.5", "--level", "4"};
  const auto options = autoplay::TakeOptions(args, app);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->from, 3);
  EXPECT_EQ(options->to, 9);
  EXPECT_DOUBLE_EQ(options->levelLimitSeconds, 42.5);
  EXPECT_EQ(options->dataDir, "/tmp/somewhere");
  EXPECT_EQ(args, (std::vector<std::string>{"--ads", "fill", "--level", "4"}));

  std::vector<std::string> none{"--level", "4"};
  EXPECT_FALSE(autoplay::TakeOptions(none, app));
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"--autoplay"}, std::vector<std::string>{"--autoplay-limit", "5"},
        std::vector<std::string>{"--autoplay", "1-2", "--autoplay-limit", "0"}}) {
    EXPECT_THROW(autoplay::TakeOptions(bad, app), std::invalid_argument);
  }
}

// A data folder that is already further on is never set back: the run refuses.
TEST(AutoplayOptions, NeverSetsProgressBack) {
  std::string dir = (std::filesystem::temp_directory_path() / "decant-e2e-back-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(dir.data()));
  const ChildResult first = RunChild({DECANT_EXE, "--headless", "--autoplay", "1-2", "--data-dir", dir});
  EXPECT_EQ(first.code, 0) << first.err;
  const ChildResult again = RunChild({DECANT_EXE, "--headless", "--autoplay", "1-1", "--data-dir", dir});
  EXPECT_TRUE(again.exited);
  EXPECT_NE(again.code, 0);
  EXPECT_NE(again.err.find("already holds progress 2"), std::string::npos) << again.err;
  std::filesystem::remove_all(dir);
}

// The summary counts every interstitial it closed (from 35 plays on, every fifth
// win shows one), as many as the ad manager's closed lines say. The run goes on a
// few levels past the last one, so that ad's close has long been told.
TEST(AutoplaySummary, CountsEveryAdItClosed) {
  const ChildResult r = RunChild({DECANT_EXE, "--headless", "--autoplay", "1-58"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  int closedLines = 0;
  for (std::size_t at = r.out.find("HandleInterstitialClosed"); at != std::string::npos;
       at = r.out.find("HandleInterstitialClosed", at + 1)) {
    ++closedLines;
  }
  EXPECT_EQ(closedLines, 5) << r.out;
  EXPECT_NE(r.out.find("; " + std::to_string(closedLines) + " ads closed,"), std::string::npos) << r.out;
}

// Headless game time runs far ahead of real time; the stand-ins answer on the
// game's clock there, so a run sees what a player's session does: the analytics
// check is done before the ad manager's one-second milestone, and an offline
// rewarded video fails to load.
TEST(AutoplayServices, StandInsAnswerOnTheGameClock) {
  std::string dir = (std::filesystem::temp_directory_path() / "decant-e2e-clock-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(dir.data()));
  const ChildResult milestone = RunChild({DECANT_EXE, "--headless", "--autoplay", "37-37", "--data-dir", dir});
  EXPECT_EQ(milestone.code, 0) << milestone.out << milestone.err;
  std::ifstream events(std::filesystem::path(dir) / "analytics_events.jsonl");
  const std::string sent((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
  EXPECT_NE(sent.find(R"("event":"Ads_Inter","params":{"CurentLevel_35":36})"), std::string::npos) << sent;
  std::filesystem::remove_all(dir);

  const ChildResult offline = RunChild({DECANT_EXE, "--headless", "--autoplay", "1-1", "--ads", "offline"});
  EXPECT_EQ(offline.code, 0) << offline.out << offline.err;
  EXPECT_NE(offline.out.find("HandleRewardBasedVideoFailedToLoaded event received"), std::string::npos) << offline.out;
}

}  // namespace
}  // namespace decant::e2e
