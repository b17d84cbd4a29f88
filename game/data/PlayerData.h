#pragma once
// The game's typed view of the preference store, and the in-memory pause flag.

#include <cstdint>
#include <string>

#include "game/data/Level.h"

namespace decant {

class PlayerData {
 public:
  PlayerData() = delete;

  // True while the pause popup is up; memory only, false at process start.
  static inline bool IsPaused = false;

  // The level the game scene opens next: set before the scene flow loads the
  // game scene, read by the board when the scene builds it. Memory only.
  static inline LevelToPlay levelToPlay{};

  static void SetInt(const std::string& key, std::int32_t val);
  static std::int32_t GetInt(const std::string& key, std::int32_t defVal = 0);
  static void SetString(const std::string& key, const std::string& val);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static bool HasKey(const std::string& key);
  static void Clear();
  static void SetBool(const std::string& key, bool val);
  static bool GetBool(const std::string& key, bool def = false);

  // "playtimes": completed levels over the game's lifetime.
  static std::int32_t PlayCount();
  static void SetPlayCount(std::int32_t value);
  // "hasRated"
  static std::int32_t HasRated();
  static void SetHasRated(std::int32_t value);
  // "canneltimes": how often the rate prompt was refused.
  static std::int32_t RateRefusals();
  static void SetRateRefusals(std::int32_t value);
};

}  // namespace decant
