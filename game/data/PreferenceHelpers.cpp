/*
 * Turns doubles into text that reads back as the same value and stores that text through
 * PlayerData, then builds action cooldowns on top. A moment travels from GetCurrentTime through
 * SetDouble into the store under a key made by TimeKey, and comes back through GetDouble to be
 * subtracted from the current time. Stored text that is no number therefore throws out of the
 * cooldown queries too. The one piece of state held here is the replaceable clock.
 */
#include "game/data/PreferenceHelpers.h"

#include <string>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "engine/core/NumberText.h"
#include "game/data/PlayerData.h"

namespace decant {
namespace {

// An empty function here means the device clock is used.
PreferenceHelpers::Clock& TestClock() {
  static PreferenceHelpers::Clock clock;
  return clock;
}

std::string TimeKey(const std::string& action) {
  return action + "_time";
}

// The parse of StringToDouble without its error: nothing for a text it refuses.
std::optional<double> TryParse(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) return 0.0;
  const bool plus = text.front() == '+';
  if (plus) text.remove_prefix(1);
  // With the plus already removed, "+-5" would otherwise reach the parser as a plain "-5".
  if (plus && !text.empty() && text.front() == '-') return std::nullopt;
  return engine::NumberText::Parse(text);
}

bool SameDouble(double a, double b) {
  // NaN compares unequal even to itself, and 0.0 == -0.0 holds, so both need their own test.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

void PreferenceHelpers::SetBool(const std::string& key, bool value) {
  PlayerData::SetBool(key, value);
}

bool PreferenceHelpers::GetBool(const std::string& key, bool defaultValue) {
  return PlayerData::GetBool(key, defaultValue);
}

std::string PreferenceHelpers::DoubleToString(double value) {
  if (std::isnan(value)) return "NaN";
  // 0.1 survives 15 digits as "0.1"; 0.1 + 0.2 shortens to "0.3", which reads back differently, so
  // it takes 17.
  for (int precision : {15, 17}) {
    std::string text = engine::NumberText::General(value, precision);
    if (precision == 17) return text;
    if (std::optional<double> back = TryParse(text); back && SameDouble(*back, value)) return text;
  }
  return {};  // not reached
}

double PreferenceHelpers::StringToDouble(std::string_view text) {
  if (std::optional<double> value = TryParse(text)) return *value;
  throw std::invalid_argument("stored text \"" + std::string(text) + "\" is not a number");
}

void PreferenceHelpers::SetDouble(const std::string& key, double value) {
  PlayerData::SetString(key, DoubleToString(value));
}

double PreferenceHelpers::GetDouble(const std::string& key, double defaultValue) {
  return StringToDouble(PlayerData::GetString(key, DoubleToString(defaultValue)));
}

double PreferenceHelpers::GetCurrentTime() {
  if (TestClock()) return TestClock()();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::int64_t ticks =
      duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(now.time_since_epoch()).count();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_gmtoff is in seconds, so two hours east of UTC gives 7200 * 10,000,000 = 72,000,000,000
  // ticks.
  const std::int64_t offsetTicks = static_cast<std::int64_t>(local.tm_gmtoff) * 10'000'000;
  return static_cast<double>(ticks + offsetTicks) / 1e7;
}

void PreferenceHelpers::SetActionTime(const std::string& action) {
  SetActionTime(action, GetCurrentTime());
}

void PreferenceHelpers::SetActionTime(const std::string& action, double time) {
  SetDouble(TimeKey(action), time);
}

double PreferenceHelpers::GetActionTime(const std::string& action) {
  return GetDouble(TimeKey(action), 0.0);
}

double PreferenceHelpers::GetActionDeltaTime(const std::string& action) {
  const double stored = GetActionTime(action);
  if (stored == 0.0) return 0.0;
  return GetCurrentTime() - stored;
}

bool PreferenceHelpers::IsActionAvailable(const std::string& action, int time, bool availableFirstTime) {
  if (PlayerData::HasKey(TimeKey(action))) {
    // Truncation drops the started second: 59.9 elapsed counts as 59 and fails a wait of 60.
    const double elapsed = std::trunc(GetCurrentTime() - GetActionTime(action));
    return elapsed >= static_cast<double>(time);
  }
  if (availableFirstTime) return true;
  // Starts the wait, so later calls find the key and measure from this moment.
  SetActionTime(action);
  return false;
}

void PreferenceHelpers::SetClockForTests(Clock clock) {
  TestClock() = std::move(clock);
}

}  // namespace decant
