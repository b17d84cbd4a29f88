#pragma once
// The pour-speed setting: a pour runs on the normal timeline, or on the quick
// one that finishes it in about a second. Stored as the key "PourSpeed"
// (1 quick; absent or anything else normal). A pour reads it when it starts.

#include "game/common/StaticEvent.h"
#include "game/data/PlayerData.h"

namespace decant {

class PourSpeedSetting {
 public:
  static constexpr const char* kKey = "PourSpeed";

  // Raised with the new value after each real change.
  static inline StaticEvent<bool> Changed{};

  static bool Quick() { return PlayerData::GetInt(kKey, 0) == 1; }
  // Writing the current reading again stores nothing and announces nothing.
  static void SetQuick(bool value) {
    if (value == Quick()) return;
    PlayerData::SetInt(kKey, value ? 1 : 0);
    if (Changed.HasSubscribers()) Changed.Raise(value);
  }
};

}  // namespace decant
