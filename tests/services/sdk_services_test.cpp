// Dependency check, analytics file, crash reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "sdk/services/Analytics.h"
#include "sdk/services/Crash.h"
#include "sdk/services/Dependencies.h"

namespace fs = std::filesystem;

namespace {

// Exercises the dependency check, the analytics log and the crash reports against a temporary
// folder that belongs to the running test. Setup clears the service and crash state, empties the
// folder and makes it the data folder; the tests then read back the files written there. Teardown
// clears the state again and deletes the folder. The death test relies on the same setup in two
// processes: the child writes a report and the parent reads it.
class ServicesSdk : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::ResetServicesForTests();
    sdk::crash::ResetForTests();
    // A death test's child runs SetUp again in a new process: the base folder comes
    // through the environment so both sides use the same one.
    if (!std::getenv("DECANT_SDK_TEST_DIR"))
      ::setenv("DECANT_SDK_TEST_DIR",
               (fs::temp_directory_path() / ("decant-sdk-" + std::to_string(::getpid()))).c_str(), 1);
    // The test's name is the last part of the path. It is the same in a death test's parent and
    // child, so both arrive at the same folder.
    dir =
        fs::path(std::getenv("DECANT_SDK_TEST_DIR")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears leftovers of an earlier run, which would upset the report and line counts.
    fs::remove_all(dir);
    fs::create_directories(dir);
    sdk::SetDataFolder(dir.string());
  }
  void TearDown() override {
    sdk::crash::ResetForTests();
    sdk::ResetServicesForTests();
    fs::remove_all(dir);
    std::error_code ec;
    // The error_code overload does not throw when the base folder still holds another test's
    // folder.
    fs::remove(dir.parent_path(), ec);  // only once empty
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // A missing folder gives an empty list; without the check the iterator would throw. Directory
  // order is unspecified, so callers use only the count or a sole entry.
  std::vector<fs::path> Reports() const {
    std::vector<fs::path> out;
    if (fs::exists(sdk::crash::ReportsFolder()))
      for (const auto& e : fs::directory_iterator(sdk::crash::ReportsFolder())) out.push_back(e.path());
    return out;
  }
  fs::path dir;
};

}  // namespace

TEST_F(ServicesSdk, CheckCompletesOnAWorkerThreadWithTheChosenStatus) {
  // Each text is a status word, optionally followed by a comma and a delay.
  for (const auto& [text, status] : {std::pair{"available", sdk::DependencyStatus::Available},
                                     std::pair{"missing", sdk::DependencyStatus::ServiceMissing},
                                     std::pair{"denied,delay=0", sdk::DependencyStatus::PermissionDenied}}) {
    sdk::SetDependencyCheck(sdk::ParseDependencyCheck(text));
    auto pending = sdk::CheckAndFixDependenciesAsync();
    std::thread::id completedOn;
    sdk::DependencyStatus got{};
    // The handler writes to these locals from another thread. They are read only after the task
    // pool has been waited for, which avoids a race and keeps them alive while it runs.
    pending.OnCompleted([&](const sdk::DependencyStatus& s) {
      got = s;
      completedOn = std::this_thread::get_id();
    });
    sdk::WaitForTaskPool();
    ASSERT_TRUE(pending.IsCompleted()) << text;
    EXPECT_EQ(got, status) << text;
    EXPECT_NE(completedOn, std::this_thread::get_id()) << text;
  }
  EXPECT_STREQ(sdk::ToString(sdk::DependencyStatus::ServiceOutdated), "ServiceOutdated");
  EXPECT_THROW(sdk::ParseDependencyCheck("maybe"), std::invalid_argument);
  // Negative, huge and not-a-number delays are all refused. NaN compares false with every bound,
  // so a check that only rejects values outside a range would let it through.
  for (const char* bad : {"missing,delay=-1", "missing,delay=1e10", "missing,delay=nan"})
    EXPECT_THROW(sdk::ParseDependencyCheck(bad), std::invalid_argument) << bad;
}

TEST_F(ServicesSdk, ACheckSetToNeverStaysPendingAndLateHandlersStillRun) {
  sdk::SetDependencyCheck(sdk::ParseDependencyCheck("never"));
  auto never = sdk::CheckAndFixDependenciesAsync();
  // A wait that times out returns false, and asking a pending check for its result throws instead
  // of blocking.
  EXPECT_FALSE(never.WaitFor(0.05));
  EXPECT_THROW(never.Result(), std::logic_error);

  sdk::SetDependencyCheck(sdk::ParseDependencyCheck("available,delay=0"));
  auto done = sdk::CheckAndFixDependenciesAsync();
  ASSERT_TRUE(done.WaitFor(5));
  bool ran = false;
  // The check is already complete when this handler is added. The pool is waited for before the
  // flag is read, as the handler may run there.
  done.OnCompleted([&](const sdk::DependencyStatus&) { ran = true; });
  sdk::WaitForTaskPool();
  EXPECT_TRUE(ran);
}

TEST_F(ServicesSdk, AnalyticsWritesOneJsonLinePerEvent) {
  sdk::analytics::LogEvent("Ads_Inter", "CurentLevel_35", 36);
  sdk::analytics::LogEvent(sdk::analytics::kEventTutorialComplete);
  EXPECT_EQ(sdk::analytics::EventsFile(), dir / "analytics_events.jsonl");
  std::ifstream in(sdk::analytics::EventsFile());
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "Ads_Inter");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // The nested pair builds an object with one key, not an array.
  EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"CurentLevel_35", 36}}));
  EXPECT_EQ(lines[1]["event"], "tutorial_complete");
  EXPECT_TRUE(lines[1]["params"].empty());
  // Only the presence of the time is checked, since its value differs on each run.
  EXPECT_TRUE(lines[0].contains("time"));

  sdk::SetDataFolder("");  // no data folder: nothing is written anywhere
  EXPECT_TRUE(sdk::analytics::EventsFile().empty());
  EXPECT_NO_THROW(sdk::analytics::LogEvent("Ads_Inter", "CurentLevel_35", 40));
  EXPECT_TRUE(sdk::crash::ReportsFolder().empty());
}

TEST_F(ServicesSdk, CrashReportsAreWrittenOnlyOnceFatalReportingIsOn) {
  // Until fatal reporting is switched on, recording returns an empty path and creates no file.
  EXPECT_TRUE(sdk::crash::RecordUncaughtException("Update", std::runtime_error("early")).empty());
  EXPECT_TRUE(Reports().empty());

  sdk::crash::SetReportUncaughtExceptionsAsFatal(true);
  sdk::crash::SetLevelInPlay(42);
  const fs::path report =
      sdk::crash::RecordUncaughtException("Update", std::out_of_range("tube 9 is not on the board"));
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(Reports().size(), 1u);
  const std::string text = Slurp(report);
  // "level: fatal" is not contained in "level: non-fatal", so this search cannot be misled by the
  // line expected below.
  EXPECT_EQ(text.find("level: fatal"), std::string::npos) << "the game played on after it\n" << text;
  for (const char* part : {"level: non-fatal", "kind: exception", "level in play: 42", "where: Update",
                           "type: std::out_of_range", "message: tube 9 is not on the board", "time: 20", "stack"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

using ServicesSdkDeathTest = ServicesSdk;

// googletest runs suites whose name ends in DeathTest before the others, so the child is started
// before other tests have created threads.
TEST_F(ServicesSdkDeathTest, AFatalSignalLeavesAReportBehind) {
  // This style starts the test program afresh for the child instead of continuing from a bare
  // fork, which is why SetUp runs there again.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs only in the child, so the parent's crash settings stay untouched. The child has
  // to die from SIGABRT itself: a handler that wrote the report and then exited normally would
  // fail here.
  EXPECT_EXIT(
      {
        sdk::crash::SetReportUncaughtExceptionsAsFatal(true);
        sdk::crash::SetLevelInPlay(7);
        std::raise(SIGABRT);
      },
      ::testing::KilledBySignal(SIGABRT), "");
  // The child has ended by now, so its report is complete in the shared folder.
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string text = Slurp(reports[0]);
  for (const char* part : {"kind: signal", "SIGABRT", "level in play: 7", "stack:"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}
