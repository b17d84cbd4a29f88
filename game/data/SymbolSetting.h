#pragma once
// The colour-symbol setting: while it is on, every layer of liquid also carries
// a symbol of its colour, for players who tell some colours apart poorly.
// Stored as the key "ColorSymbols" (1 on, absent or anything else off).

#include "game/data/PlayerData.h"

namespace decant {

class SymbolSetting {
 public:
  static constexpr const char* kKey = "ColorSymbols";

  static bool On() { return PlayerData::GetInt(kKey, 0) == 1; }
  static void SetOn(bool value) {
    if (value != On()) PlayerData::SetInt(kKey, value ? 1 : 0);
  }
};

}  // namespace decant
