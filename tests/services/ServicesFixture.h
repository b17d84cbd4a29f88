#pragma once
// A headless engine with the SDK stand-ins reset, ads that fill at once, a dependency
// check that passes at once, an in-memory preference store, a private data folder and
// the log captured.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/Ads.h"
#include "sdk/host/SdkHost.h"
#include "sdk/services/Analytics.h"
#include "sdk/services/Crash.h"
#include "sdk/services/Dependencies.h"

namespace decant::testing {

class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = std::make_unique<engine::HeadlessDriver>();
    sdk::ads::ResetForTests();
    sdk::ResetServicesForTests();
    sdk::crash::ResetForTests();
    engine::Prefs::UseInMemoryForTests();
    sdk::ads::SetBehaviour(sdk::ads::ParseBehaviour("fill,load=0"));
    sdk::SetDependencyCheck(sdk::ParseDependencyCheck("available,delay=0"));
    // The process id keeps test processes running side by side out of each other's folder, and the
    // test name separates tests within one process.
    dataDir =
        std::filesystem::temp_directory_path() / ("decant-services-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    sdk::SetDataFolder(dataDir.string());
    sdk::host::EnableWithoutApp(true);
    // The sink holds this, so TearDown has to replace it before the fixture is destroyed.
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
      std::lock_guard lock(logMutex);
      (level == engine::LogLevel::Info ? infoLines : errorLines).push_back(line);
    });
  }

  void TearDown() override {
    // Goes first, while the sink is still set, so lines logged as the driver shuts down are still
    // captured.
    driver.reset();
    engine::Log::SetSink({});
    sdk::ads::ResetForTests();
    sdk::ResetServicesForTests();
    sdk::crash::ResetForTests();
    std::filesystem::remove_all(dataDir);
  }

  /// Runs frames, letting the SDK threads deliver whatever is due before each one.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      sdk::ads::WaitForCallbacks();
      sdk::WaitForTaskPool();
      // Work started by the last step is not waited for here; it takes another call.
      driver->Step(1);
    }
  }
  // 60 frames a second, rounded to the nearest: 0.01 s gives 0.6 + 0.5, cut to 1 frame.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  std::vector<std::string> Info() {
    std::lock_guard lock(logMutex);
    return infoLines;
  }
  // Holds lines of every level other than Info.
  std::vector<std::string> Errors() {
    std::lock_guard lock(logMutex);
    return errorLines;
  }
  long CountInfo(const std::string& line) {
    const auto lines = Info();
    return std::count(lines.begin(), lines.end(), line);
  }

  static long Loads(sdk::ads::Format f) {
    const auto h = sdk::ads::LoadHistory();
    return std::count_if(h.begin(), h.end(), [f](const auto& r) { return r.format == f; });
  }

  // Reads the file afresh on each call; a file that can't be opened gives an empty list, and a
  // malformed line throws.
  static std::vector<nlohmann::json> AnalyticsLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(sdk::analytics::EventsFile());
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  std::unique_ptr<engine::HeadlessDriver> driver;
  std::filesystem::path dataDir;
  std::mutex logMutex;
  std::vector<std::string> infoLines;
  std::vector<std::string> errorLines;
};

}  // namespace decant::testing
