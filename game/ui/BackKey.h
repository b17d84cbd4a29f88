#pragma once
// The system's back (a phone's back key, a browser's back gesture), answered
// as the game's own controls would: the panel on top closes, else the board in
// play pauses. At the menu with nothing open the game has no use for it.

namespace decant {

/// Answers one back. False when the game has no use for it (the menu with
/// nothing open), so the platform's own back may act.
bool AnswerBack();

}  // namespace decant
