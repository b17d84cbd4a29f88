#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "engine/prefs/Prefs.h"
#include "game/data/PlayerData.h"
#include "game/data/UtilityScript.h"

namespace decant {
namespace {

class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::UseInMemoryForTests();
    UtilityScript::SetClockForTests([this] { return now; });
  }
  void TearDown() override {
    UtilityScript::SetClockForTests({});
    engine::Prefs::Close();
  }
  double now = 1'700'000'000.0;
};

TEST_F(PlayerDataTest, FreshInstallReadsTheCatalogueDefaults) {
  EXPECT_EQ(PlayerData::PlayTimes(), 0);
  EXPECT_EQ(PlayerData::HashasRated(), 0);
  EXPECT_EQ(PlayerData::Canneltimes(), 0);
  for (const char* key : {"Easy_Level_Complete", "Normal_Level_Complete", "Hard_Level_Complete", "ALL_LEVELS_NUMBER"}) {
    EXPECT_EQ(PlayerData::GetInt(key, 0), 0) << key;
    EXPECT_FALSE(PlayerData::HasKey(key)) << key;
  }
  EXPECT_TRUE(UtilityScript::GetBool("IsAudioMute", true));  // sound on
  EXPECT_FALSE(UtilityScript::GetBool("rate_game", false));
  EXPECT_FALSE(PlayerData::IsPause);
}

TEST_F(PlayerDataTest, CountersAreStoredUnderTheirKeys) {
  PlayerData::SetPlayTimes(31);
  PlayerData::SetHashasRated(1);
  PlayerData::SetCanneltimes(2);
  EXPECT_EQ(PlayerData::GetInt("playtimes"), 31);
  EXPECT_EQ(PlayerData::GetInt("hasRated"), 1);
  EXPECT_EQ(PlayerData::GetInt("canneltimes"), 2);
  EXPECT_EQ(PlayerData::PlayTimes(), 31);
  PlayerData::Clear();
  EXPECT_EQ(PlayerData::PlayTimes(), 0);
  EXPECT_FALSE(PlayerData::HasKey("hasRated"));
}

TEST_F(PlayerDataTest, BooleansAreTrueOnlyForOne) {
  PlayerData::SetInt("flag", 2);
  EXPECT_FALSE(PlayerData::GetBool("flag", true));
  EXPECT_FALSE(UtilityScript::GetBool("flag", true));
  EXPECT_TRUE(PlayerData::GetBool("absent", true));
  EXPECT_FALSE(PlayerData::GetBool("absent", false));
  UtilityScript::SetBool("like_page_42", true);
  EXPECT_EQ(PlayerData::GetInt("like_page_42"), 1);
  PlayerData::SetBool("like_page_42", false);
  EXPECT_EQ(PlayerData::GetInt("like_page_42", 9), 0);
}

TEST_F(PlayerDataTest, DoublesRoundTripExactlyInOneFixedForm) {
  const double values[] = {0.0, -0.0, 1.0, 0.1, 1.0 / 3.0, 2.0 / 3.0, 123456789.123456789, 1e20, 1e-7, 5e-324,
                           -1.7976931348623157e308, 1'700'000'000.1234567, 0.30000000000000004,
                           std::numeric_limits<double>::infinity()};
  for (double v : values) {
    UtilityScript::SetDouble("d", v);
    const double back = UtilityScript::GetDouble("d", 5.0);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << PlayerData::GetString("d");
  }
  UtilityScript::SetDouble("d", 0.1);
  EXPECT_EQ(PlayerData::GetString("d"), "0.1");  // 15 digits when they suffice
  UtilityScript::SetDouble("d", 0.30000000000000004);
  EXPECT_EQ(PlayerData::GetString("d"), "0.30000000000000004");  // 17 when needed

  // The text does not follow the process locale.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    UtilityScript::SetDouble("d", 2.5);
    EXPECT_EQ(PlayerData::GetString("d"), "2.5");
    EXPECT_EQ(UtilityScript::GetDouble("d"), 2.5);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(PlayerDataTest, DoubleDefaultsEmptyTextAndBadText) {
  EXPECT_EQ(UtilityScript::GetDouble("absent", 5.0), 5.0);
  EXPECT_EQ(UtilityScript::GetDouble("absent"), 0.0);
  PlayerData::SetString("empty", "");
  EXPECT_EQ(UtilityScript::GetDouble("empty", 5.0), 0.0);
  PlayerData::SetString("spaced", " 2.25 ");
  EXPECT_EQ(UtilityScript::GetDouble("spaced", 5.0), 2.25);
  for (const char* bad : {"abc", "1,5", "1.5x", "+-1", "--1", "+"}) {
    PlayerData::SetString("bad", bad);
    EXPECT_THROW(UtilityScript::GetDouble("bad", 5.0), std::invalid_argument) << bad;
  }
}

TEST_F(PlayerDataTest, ActionBecomesAvailableAfterWholeSeconds) {
  EXPECT_FALSE(UtilityScript::IsActionAvailable("ad", 60, false));  // first call starts the wait
  EXPECT_EQ(UtilityScript::GetActionTime("ad"), now);
  const double start = now;
  now = start + 59.9;
  EXPECT_FALSE(UtilityScript::IsActionAvailable("ad", 60, false));
  EXPECT_NEAR(UtilityScript::GetActionDeltaTime("ad"), 59.9, 1e-6);
  now = start + 60.0;
  EXPECT_TRUE(UtilityScript::IsActionAvailable("ad", 60, false));
  now = start + 5000.0;
  EXPECT_TRUE(UtilityScript::IsActionAvailable("ad", 60, false));  // keeps holding, nothing stored
  EXPECT_EQ(UtilityScript::GetActionTime("ad"), start);
  UtilityScript::SetActionTime("ad");
  EXPECT_FALSE(UtilityScript::IsActionAvailable("ad", 60, false));
  UtilityScript::SetActionTime("ad", now - 61.0);
  EXPECT_TRUE(UtilityScript::IsActionAvailable("ad", 60, false));
}

TEST_F(PlayerDataTest, FirstTimeAvailableStoresNothing) {
  EXPECT_TRUE(UtilityScript::IsActionAvailable("bonus", 60, true));
  EXPECT_FALSE(PlayerData::HasKey("bonus_time"));
  EXPECT_EQ(UtilityScript::GetActionDeltaTime("bonus"), 0.0);
  EXPECT_EQ(UtilityScript::GetActionDeltaTime("never"), 0.0);
}

TEST_F(PlayerDataTest, DeviceClockIsLocalCalendarTimeSinceTheEpoch) {
  UtilityScript::SetClockForTests({});
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const double expected = static_cast<double>(t) + static_cast<double>(local.tm_gmtoff);
  const double seconds = UtilityScript::GetCurrentTime();
  EXPECT_NEAR(seconds, expected, 5.0);
  EXPECT_NEAR(UtilityScript::GetCurrentTimeInMills() / 1000.0, seconds, 5.0);
  EXPECT_NEAR(UtilityScript::GetCurrentTimeInDays() * 86400.0, seconds, 5.0);
}

}  // namespace
}  // namespace decant
