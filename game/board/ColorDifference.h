#pragma once
// Perceptual colour difference for choosing the liquid colours: sRGB to CIELAB
// (D65), the CIEDE2000 difference, and a simulation of how a colour looks to
// viewers with protanopia, deuteranopia or tritanopia (full-severity matrices in
// linear RGB after Machado, Oliveira and Fernandes, 2009).

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace decant {

struct Lab {
  double L = 0.0, a = 0.0, b = 0.0;
};

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr Vision kAllVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};
const char* VisionName(Vision v);

// The colour as seen with the given vision (alpha ignored, result opaque).
engine::Color SimulateVision(const engine::Color& c, Vision v);
Lab ToLab(const engine::Color& c);
double DeltaE2000(const Lab& x, const Lab& y);

// `over` composited onto an opaque `under` with over's alpha.
engine::Color Over(const engine::Color& over, const engine::Color& under);

struct ClosestPair {
  double distance = 0.0;
  std::size_t first = 0;   // index into the first list
  std::size_t second = 0;  // index into the same list (pairs) or the reference list
};

// The closest two colours of `colors` under `v`. Needs at least two colours.
ClosestPair ClosestPairOf(const std::vector<engine::Color>& colors, Vision v);
// The colour of `colors` closest to any of `references` under `v`. Needs both lists non-empty.
ClosestPair ClosestToReferences(const std::vector<engine::Color>& colors, const std::vector<engine::Color>& references,
                                Vision v);

}  // namespace decant
