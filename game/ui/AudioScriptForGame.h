#pragma once
// The game's one sound setting. IsAudioMute() reads TRUE WHEN SOUND IS ON
// (the stored name says the opposite of what it means; kept for saved data).
// Everything is static and defined in this header so that code playing a
// sound (the board, the tubes) can ask without linking the UI library. In the
// scenes it is also a single-instance component, which adds nothing to this.

#include "game/data/PlayerData.h"
#include "game/ui/Singleton.h"
#include "game/ui/StaticEvent.h"

namespace decant {

class AudioScriptForGame : public Singleton<AudioScriptForGame> {
public:
    static constexpr const char* kAudioKey = "IsAudioMute";

    // Raised with the new value after each real change of the setting.
    static inline StaticEvent<bool> ChangedAudioZhuangtai{};

    // True while sounds may play. Absent key: 1 (sound on at first launch);
    // any stored value other than 1 reads as off.
    static bool IsAudioMute() { return PlayerData::GetInt(kAudioKey, 1) == 1; }

    // Writing the current reading again stores nothing and announces nothing.
    static void SetIsAudioMute(bool value) {
        if (value == IsAudioMute()) return;
        PlayerData::SetInt(kAudioKey, value ? 1 : 0);
        if (ChangedAudioZhuangtai.HasSubscribers()) ChangedAudioZhuangtai.Raise(value);
    }
};

}  // namespace decant
