/*
 * Checks the typed access to stored preferences: counters, booleans, doubles kept as text, and
 * actions that become available after a wait. The fixture gives each test an in-memory store and a
 * clock that reads one of its own fields, so a test moves time by assigning to that field. The
 * last test takes this clock away and compares the device clock with the system clock in several
 * time zones.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/prefs/Prefs.h"
#include "game/data/PlayerData.h"
#include "game/data/PreferenceHelpers.h"

namespace decant {
namespace {

class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::UseInMemoryForTests();
    // The lambda captures the fixture and reads the field at each call, so a new value takes
    // effect at once. It must be removed in TearDown, before the fixture is destroyed, or the
    // clock would read a dead object.
    PreferenceHelpers::SetClockForTests([this] { return now; });
  }
  void TearDown() override {
    PreferenceHelpers::SetClockForTests({});
    engine::Prefs::Close();
  }
  double now = 1'700'000'000.0;
};

TEST_F(PlayerDataTest, FreshInstallReadsTheCatalogueDefaults) {
  EXPECT_EQ(PlayerData::PlayCount(), 0);
  EXPECT_EQ(PlayerData::HasRated(), 0);
  EXPECT_EQ(PlayerData::RateRefusals(), 0);
  for (const char* key : {"Easy_Level_Complete", "Normal_Level_Complete", "Hard_Level_Complete", "ALL_LEVELS_NUMBER"}) {
    EXPECT_EQ(PlayerData::GetInt(key, 0), 0) << key;
    // This runs after the read, so it also shows that reading with a default does not create the
    // key.
    EXPECT_FALSE(PlayerData::HasKey(key)) << key;
  }
  EXPECT_TRUE(PreferenceHelpers::GetBool("IsAudioMute", true));  // sound on
  EXPECT_FALSE(PreferenceHelpers::GetBool("rate_game", false));
  EXPECT_FALSE(PlayerData::IsPaused);
}

TEST_F(PlayerDataTest, CountersAreStoredUnderTheirKeys) {
  PlayerData::SetPlayCount(31);
  PlayerData::SetHasRated(1);
  PlayerData::SetRateRefusals(2);
  // Reading through the raw keys pins their exact spelling. With a renamed key, values already
  // stored under the old one would no longer be found.
  EXPECT_EQ(PlayerData::GetInt("playtimes"), 31);
  EXPECT_EQ(PlayerData::GetInt("hasRated"), 1);
  EXPECT_EQ(PlayerData::GetInt("canneltimes"), 2);
  EXPECT_EQ(PlayerData::PlayCount(), 31);
  PlayerData::Clear();
  EXPECT_EQ(PlayerData::PlayCount(), 0);
  EXPECT_FALSE(PlayerData::HasKey("hasRated"));
}

TEST_F(PlayerDataTest, BooleansAreTrueOnlyForOne) {
  PlayerData::SetInt("flag", 2);
  // The default is true, yet the stored 2 reads as false: a default counts only when the key is
  // absent.
  EXPECT_FALSE(PlayerData::GetBool("flag", true));
  EXPECT_FALSE(PreferenceHelpers::GetBool("flag", true));
  EXPECT_TRUE(PlayerData::GetBool("absent", true));
  EXPECT_FALSE(PlayerData::GetBool("absent", false));
  PreferenceHelpers::SetBool("like_page_42", true);
  EXPECT_EQ(PlayerData::GetInt("like_page_42"), 1);
  PlayerData::SetBool("like_page_42", false);
  // The default of 9 proves that false was stored as 0 and that the key was not simply removed.
  EXPECT_EQ(PlayerData::GetInt("like_page_42", 9), 0);
}

TEST_F(PlayerDataTest, DoublesRoundTripExactlyInOneFixedForm) {
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           0.1,
                           1.0 / 3.0,
                           2.0 / 3.0,
                           123456789.123456789,
                           1e20,
                           1e-7,
                           5e-324,
                           -1.7976931348623157e308,
                           1'700'000'000.1234567,
                           0.30000000000000004,
                           std::numeric_limits<double>::infinity()};
  for (double v : values) {
    PreferenceHelpers::SetDouble("d", v);
    const double back = PreferenceHelpers::GetDouble("d", 5.0);
    // The bytes are compared because == treats 0.0 and -0.0 as equal and would miss a lost sign.
    // The default 5.0 is not among the values, so a value that failed to be stored would show up
    // too.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << PlayerData::GetString("d");
  }
  PreferenceHelpers::SetDouble("d", 0.1);
  EXPECT_EQ(PlayerData::GetString("d"), "0.1");  // 15 digits when they suffice
  // With 15 digits this value would be written as 0.3, which reads back as a different double.
  PreferenceHelpers::SetDouble("d", 0.30000000000000004);
  EXPECT_EQ(PlayerData::GetString("d"), "0.30000000000000004");  // 17 when needed

  // The text does not follow the process locale.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The text is copied because a later setlocale call may overwrite the string the pointer refers
  // to.
  const std::string saved = previous ? previous : "C";
  // setlocale returns null where this locale is not installed, and the check is then skipped.
  // German number format uses a decimal comma, so locale-dependent code would write 2,5.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    PreferenceHelpers::SetDouble("d", 2.5);
    EXPECT_EQ(PlayerData::GetString("d"), "2.5");
    EXPECT_EQ(PreferenceHelpers::GetDouble("d"), 2.5);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(PlayerDataTest, DoubleDefaultsEmptyTextAndBadText) {
  EXPECT_EQ(PreferenceHelpers::GetDouble("absent", 5.0), 5.0);
  EXPECT_EQ(PreferenceHelpers::GetDouble("absent"), 0.0);
  PlayerData::SetString("empty", "");
  // Empty text under an existing key reads as 0, not as the default.
  EXPECT_EQ(PreferenceHelpers::GetDouble("empty", 5.0), 0.0);
  PlayerData::SetString("spaced", " 2.25 ");
  EXPECT_EQ(PreferenceHelpers::GetDouble("spaced", 5.0), 2.25);
  for (const char* bad : {"abc", "1,5", "1.5x", "+-1", "--1", "+"}) {
    PlayerData::SetString("bad", bad);
    // Text that is not wholly a number throws instead of falling back to the default, even if it
    // starts with one, as "1.5x" does.
    EXPECT_THROW(PreferenceHelpers::GetDouble("bad", 5.0), std::invalid_argument) << bad;
  }
}

TEST_F(PlayerDataTest, ActionBecomesAvailableAfterWholeSeconds) {
  // With false as the last argument, an action without a stored time is not available yet, and the
  // call stores the current time as the start of its wait.
  EXPECT_FALSE(PreferenceHelpers::IsActionAvailable("ad", 60, false));  // first call starts the wait
  EXPECT_EQ(PreferenceHelpers::GetActionTime("ad"), now);
  const double start = now;
  now = start + 59.9;
  EXPECT_FALSE(PreferenceHelpers::IsActionAvailable("ad", 60, false));
  // Doubles near 1.7 billion are about 2.4e-7 apart, so 59.9 cannot come back exactly and needs
  // the tolerance.
  EXPECT_NEAR(PreferenceHelpers::GetActionDeltaTime("ad"), 59.9, 1e-6);
  now = start + 60.0;
  // The limit is inclusive: exactly 60 seconds is enough, while 59.9 must not be rounded up.
  EXPECT_TRUE(PreferenceHelpers::IsActionAvailable("ad", 60, false));
  now = start + 5000.0;
  EXPECT_TRUE(PreferenceHelpers::IsActionAvailable("ad", 60, false));  // keeps holding, nothing stored
  EXPECT_EQ(PreferenceHelpers::GetActionTime("ad"), start);
  // Without a time argument the current time is stored, here start + 5000, so the wait begins
  // again.
  PreferenceHelpers::SetActionTime("ad");
  EXPECT_FALSE(PreferenceHelpers::IsActionAvailable("ad", 60, false));
  PreferenceHelpers::SetActionTime("ad", now - 61.0);
  EXPECT_TRUE(PreferenceHelpers::IsActionAvailable("ad", 60, false));
}

TEST_F(PlayerDataTest, FirstTimeAvailableStoresNothing) {
  EXPECT_TRUE(PreferenceHelpers::IsActionAvailable("bonus", 60, true));
  EXPECT_FALSE(PlayerData::HasKey("bonus_time"));
  // With no stored time the elapsed time is 0, not the whole span since the epoch.
  EXPECT_EQ(PreferenceHelpers::GetActionDeltaTime("bonus"), 0.0);
  EXPECT_EQ(PreferenceHelpers::GetActionDeltaTime("never"), 0.0);
}

// The zone for the length of a test, then the one the process had.
class TimeZone {
 public:
  TimeZone() {
    // The value is copied because setenv may invalidate the pointer from getenv. The optional
    // stays empty when TZ was not set at all, which the destructor must tell apart from an empty
    // value.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  ~TimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library has to be told to read TZ again, or local time could keep following the zone
    // of the test.
    tzset();
  }
  void Use(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

double UtcSecondsNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST_F(PlayerDataTest, DeviceClockIsLocalCalendarTimeSinceTheEpoch) {
  // An empty function brings back the device clock in place of the one installed by SetUp.
  PreferenceHelpers::SetClockForTests({});
  struct Zone {
    const char* tz;
    double offsetSeconds;  // local time minus UTC, now
  };
  // POSIX zone strings count hours west of UTC as positive, so "JST-9" is nine hours ahead and its
  // offset here is +32400 seconds.
  const Zone zones[] = {
      {"UTC0", 0.0},
      {"JST-9", 9 * 3600.0},
      {"<-0330>3:30", -3.5 * 3600.0},
      // summer time the whole year: standard time is UTC-3, the clock an hour ahead of it. The
      // summer starts four hours before the year does, so no hour of New Year's night falls
      // outside it (starting at 0:00 local time left UTC 0:00-3:00 on January 1 in winter time).
      {"AAA+3BBB,J1/-4,J365/24", -2 * 3600.0},
  };
  TimeZone zone;
  for (const Zone& z : zones) {
    SCOPED_TRACE(z.tz);
    zone.Use(z.tz);
    // The reading is bracketed by two UTC readings, so it must lie between them once shifted by
    // the zone's offset, however slow the machine is. The extra millisecond absorbs rounding.
    const double before = UtcSecondsNow();
    const double seconds = PreferenceHelpers::GetCurrentTime();
    const double after = UtcSecondsNow();
    EXPECT_GE(seconds, before + z.offsetSeconds - 1e-3);
    EXPECT_LE(seconds, after + z.offsetSeconds + 1e-3);
    // Milliseconds and days are read separately, a moment later, so they are converted to seconds
    // and given five seconds of leeway.
    EXPECT_NEAR(PreferenceHelpers::GetCurrentTimeInMills() / 1000.0, seconds, 5.0);
    EXPECT_NEAR(PreferenceHelpers::GetCurrentTimeInDays() * 86400.0, seconds, 5.0);
  }
}

}  // namespace
}  // namespace decant
