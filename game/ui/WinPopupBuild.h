#pragma once
// The game scene's level-complete popup: the card with its stars, moves and
// buttons, the world-space veil and shine behind it, the confetti prefab, and
// the dimming of the top bar while the card is up.

namespace engine {
class GameObject;
}

namespace decant {

class TopBar;
class WinPopup;

// Builds the popup (hidden) on `canvas`; `top` is dimmed while it shows.
WinPopup* BuildWinPopup(engine::GameObject* canvas, TopBar* top);

}  // namespace decant
