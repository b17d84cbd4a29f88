#pragma once
// The board's own procedural pictures, added to the engine's shape kinds:
// "tube" (the glass: outline, rim and a faint shine) and "liquid_floor" (the
// round bottom of the liquid). Their settings come from the shape table
// (sprites/shapes.json): tube "wall", "lipHeight", "lipOut" (pixels) and
// "glassAlpha".

namespace decant {

/// Makes the two kinds drawable. Cheap to call again.
void AddTubeArt();

}  // namespace decant
