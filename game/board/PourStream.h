#pragma once
// The shape of a pour while its liquid flows: the stream from the lip down to
// the receiving tube's surface, which falls into place as the flow starts,
// drains away as it ends and is thin at both ends, and the splash where it
// lands. Plain arithmetic over how far the flow has run; no scene objects.

#include <vector>

#include "engine/core/Math.h"

namespace decant {

struct StreamLook {
  float thinWidth = 0.3f;  // share of the full width at the start and the end
  float swell = 0.22f;     // share of the flow over which it widens, and thins again
  float fall = 0.16f;      // share of the flow the first (and the last) liquid takes to fall
};

// World heights of the stream's ends and its width as a share of the full one.
struct StreamSpan {
  float top = 0.0f;
  float bottom = 0.0f;
  float width = 0.0f;
  float Length() const { return top - bottom; }
};

// The stream when the flow has run `n` (0 to 1) from a lip at height `lipY`
// onto a surface at `surfaceY`: at n = 0 it has just left the lip, from
// `look.fall` on it reaches the surface, and at n = 1 its last drop lands.
StreamSpan StreamAt(float n, float lipY, float surfaceY, const StreamLook& look);

struct SplashLook {
  engine::Vec2 rippleSize{0.46f, 0.11f};  // full width and height of the ripple
  float ripplePulse = 7.0f;               // pulses a second
  float dropSize = 0.05f;                 // radius of a drop
  float dropHeight = 0.32f;               // how high a drop leaps
  float dropSpread = 0.2f;                // how far sideways it lands
  float dropRate = 3.2f;                  // leaps a second
};

// The outlines of the splash `t` seconds after the stream first landed, for a
// stream at `width` of its full width: a flat ripple centred on the landing
// point, then two drops; convex, counter-clockwise, in world units around the
// landing point. A width of 0 draws nothing.
std::vector<std::vector<engine::Vec2>> SplashAt(float t, float width, const SplashLook& look);

}  // namespace decant
