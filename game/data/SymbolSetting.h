#pragma once
// The colour-symbol setting: while it is on, every layer of liquid also carries
// a symbol of its colour, for players who tell some colours apart poorly.
// Stored as the key "ColorSymbols" (1 on, absent or anything else off).

#include "game/common/StaticEvent.h"
#include "game/data/PlayerData.h"

namespace decant {

class SymbolSetting {
 public:
  static constexpr const char* kKey = "ColorSymbols";

  // Raised with the new value after each real change, so drawing code can
  // keep the setting instead of reading the store every frame.
  static inline StaticEvent<bool> Changed{};

  static bool On() { return PlayerData::GetInt(kKey, 0) == 1; }
  static void SetOn(bool value) {
    if (value == On()) return;
    PlayerData::SetInt(kKey, value ? 1 : 0);
    Changed.Raise(value);
  }
};

}  // namespace decant
