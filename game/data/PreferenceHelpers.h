#pragma once
// Helpers that keep other types in the preference store: booleans as integers,
// doubles as text, and the moments actions last happened ("<action>_time").

#include <functional>
#include <string>
#include <string_view>

namespace decant {

class PreferenceHelpers {
 public:
  PreferenceHelpers() = delete;

  static void SetBool(const std::string& key, bool value);
  static bool GetBool(const std::string& key, bool defaultValue = false);

  // Stored as the shortest of 15 or 17 significant digits that reads back as the
  // identical double, always with '.' whatever the locale ("0.1", "1e+20", "-0").
  static void SetDouble(const std::string& key, double value);
  // An absent key reads the default; an empty text reads 0; a text that is not a
  // number throws std::invalid_argument.
  static double GetDouble(const std::string& key, double defaultValue);
  static double GetDouble(const std::string& key) { return GetDouble(key, 0.0); }

  // Seconds from 1970-01-01 00:00:00 to the device's local date and time, both
  // read as plain calendar values (UTC epoch time shifted by the UTC offset), in
  // steps of 100 ns.
  static double GetCurrentTime();
  static double GetCurrentTimeInDays() { return GetCurrentTime() / 86400.0; }
  static double GetCurrentTimeInMills() { return GetCurrentTime() * 1000.0; }

  static void SetActionTime(const std::string& action);
  static void SetActionTime(const std::string& action, double time);
  static double GetActionTime(const std::string& action);
  // Seconds since the stored moment; 0 when none is stored (or it is 0).
  static double GetActionDeltaTime(const std::string& action);
  // Whether at least `time` whole seconds passed since the stored moment. With
  // nothing stored: true when `availableFirstTime`, otherwise the current time is
  // stored and the answer is false.
  static bool IsActionAvailable(const std::string& action, int time, bool availableFirstTime);

  // Replaces the clock behind GetCurrentTime (seconds on the same scale); an
  // empty function restores the device clock.
  using Clock = std::function<double()>;
  static void SetClockForTests(Clock clock);

  static std::string DoubleToString(double value);
  static double StringToDouble(std::string_view text);
};

}  // namespace decant
