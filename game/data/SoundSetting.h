#pragma once
// The game's one sound setting: SoundOn() is true while sounds may play.
// Everything is static and defined in this header so that code playing a
// sound (the board, the tubes) can ask without linking the UI library. In the
// scenes it is also a single-instance component, which adds nothing to this.

#include "game/common/Singleton.h"
#include "game/common/StaticEvent.h"
#include "game/data/PlayerData.h"

namespace decant {

class SoundSetting : public Singleton<SoundSetting> {
 public:
  // The stored key "IsAudioMute" holds 1 when sound is ON (named the other way round; kept for saved data).
  static constexpr const char* kAudioKey = "IsAudioMute";

  // Raised with the new value after each real change of the setting.
  static inline StaticEvent<bool> SoundChanged{};

  // True while sounds may play. Absent key: 1 (sound on at first launch);
  // any stored value other than 1 reads as off.
  static bool SoundOn() { return PlayerData::GetInt(kAudioKey, 1) == 1; }

  // Writing the current reading again stores nothing and announces nothing.
  static void SetSoundOn(bool value) {
    if (value == SoundOn()) return;
    PlayerData::SetInt(kAudioKey, value ? 1 : 0);
    if (SoundChanged.HasSubscribers()) SoundChanged.Raise(value);
  }
};

}  // namespace decant
