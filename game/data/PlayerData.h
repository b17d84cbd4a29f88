#pragma once
// The game's typed view of the preference store, and the in-memory pause flag.

#include <cstdint>
#include <string>

namespace decant {

class PlayerData {
 public:
  PlayerData() = delete;

  // True while the pause popup is up; memory only, false at process start.
  static inline bool IsPause = false;

  static void SetInt(const std::string& key, std::int32_t val);
  static std::int32_t GetInt(const std::string& key, std::int32_t defVal = 0);
  static void SetString(const std::string& key, const std::string& val);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static bool HasKey(const std::string& key);
  static void Clear();
  static void SetBool(const std::string& key, bool val);
  static bool GetBool(const std::string& key, bool def = false);

  // "playtimes": completed levels over the game's lifetime.
  static std::int32_t PlayTimes();
  static void SetPlayTimes(std::int32_t value);
  // "hasRated"
  static std::int32_t HashasRated();
  static void SetHashasRated(std::int32_t value);
  // "canneltimes": how often the rate prompt was refused.
  static std::int32_t Canneltimes();
  static void SetCanneltimes(std::int32_t value);
};

}  // namespace decant
