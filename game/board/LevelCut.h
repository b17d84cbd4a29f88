#pragma once
// The geometry of liquid that stays level in a turned tube: the tube's inside as
// a convex outline in the tube's own units, cut by level lines so that each
// layer of liquid covers an area in proportion to its amount. Plain arithmetic,
// no scene objects.
//
// "Level" is measured by a linear height function h(p) = dot(p, up): for a tube
// drawn turned and scaled, `up` is the row of its local-to-world map that gives
// the world height, so h differs from the world height only by a constant and
// every cut is a horizontal line on the screen.

#include <vector>

namespace decant {

struct CutPoint {
  double x = 0.0, y = 0.0;
  bool operator==(const CutPoint&) const = default;
};
using Outline = std::vector<CutPoint>;  // convex, counter-clockwise

// The tube's inside: straight walls at +-halfWidth from `floorHeight` up to
// `top`, closed below by a half ellipse reaching down to 0. `arcSegments` >= 1.
Outline TubeInside(double halfWidth, double floorHeight, double top, int arcSegments);

double Area(const Outline& o);
// The centre of the outline's area (its first point when it has no area).
CutPoint Centroid(const Outline& o);

// The part of `o` where h(p) lies in [low, high].
Outline Slab(const Outline& o, CutPoint up, double low, double high);

// The area of the part of `o` where h(p) <= level, without building that part.
double AreaBelow(const Outline& o, CutPoint up, double level);

// The height below which `o` holds `area` (clamped to the outline's own range).
double LevelForArea(const Outline& o, CutPoint up, double area);

struct LevelLayers {
  std::vector<Outline> layers;  // bottom first, one per amount (empty when nothing shows)
  std::vector<double> levels;   // the height of each layer's upper surface
};

// Stacks the amounts (bottom first) in `inside`, `areaPerUnit` of area for each
// unit of amount; liquid beyond what the outline holds is not drawn.
LevelLayers CutLayers(const Outline& inside, CutPoint up, const std::vector<double>& amounts, double areaPerUnit);

}  // namespace decant
