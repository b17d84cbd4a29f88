#pragma once
// One-shot sound effects of the board and its tubes, played only while the
// player's sound setting is on.

#include "engine/media/Audio.h"

namespace decant {

// Plays `clip` once at the main camera's position when sound is on and the clip
// is set; otherwise does nothing.
void PlayBoardSound(const engine::AudioClip& clip, float volume);

}  // namespace decant
