#pragma once
// A button's tap area made at least so large each way, centred on its drawn
// box, by an invisible graphic under it; the drawn box keeps its size.

namespace engine {
class GameObject;
}

namespace decant {

// The smallest tap area side, in layout units, from the UI tuning.
float MinHitSize();

// Gives `button` (a fixed-size rect) a tap area of at least `minSize` layout
// units each way. Nothing changes for a box already that large.
void EnsureHitArea(engine::GameObject* button, float minSize = MinHitSize());

}  // namespace decant
