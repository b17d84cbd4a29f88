#pragma once
// The game scene's heads-up parts: the top bar with its controls and labels,
// the stuck notice and the hint controller that drives both.

namespace engine {
class GameObject;
}

namespace decant {

class TopBar;

// Builds the top bar, the stuck notice and the hint controller on `canvas`.
TopBar* BuildGameHud(engine::GameObject* canvas);

}  // namespace decant
