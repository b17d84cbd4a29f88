#pragma once
// Short sounds of the screens (a button's tap, a star landing on the win
// card), named by their clip in the assets and played only while the
// player's sound setting is on.

#include <string>

namespace decant {

// Plays sounds/<clip>.wav once at `volume` when sound is on. A missing clip is
// said once in the log and then stays silent.
void PlayUiSound(const std::string& clip, float volume);

// Every button press of the game plays the tap (the engine's one hook for it).
void PlayTapOnEveryButton();

}  // namespace decant
