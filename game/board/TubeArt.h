#pragma once
// The board's own procedural pictures, added to the engine's shape kinds:
// "tube" (the glass: a round body that shades the liquid behind it towards its
// sides, two reflections, the wall and a rim), "liquid_floor" (the round
// bottom of the liquid) and "tube_shadow" (the soft oval under a tube's foot).
// Their settings come from the shape table (sprites/shapes.json): tube "wall",
// "lipHeight", "lipOut" (pixels), "glassAlpha", "sideShade" (how dark the sides
// turn) and "shine" (the reflections' strength); tube_shadow "core" and
// "coreWeight" (the size and darkness of its denser middle).

namespace decant {

/// Makes the two kinds drawable. Cheap to call again.
void AddTubeArt();

}  // namespace decant
