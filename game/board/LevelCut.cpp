/*
 * Cuts a convex outline with lines of constant height and turns liquid amounts into stacked pieces
 * of it. Clipping against one line is the basic step: two clips make a slab, and a bisection over
 * clipped areas finds the height that holds a wanted area. The layering walks the amounts from the
 * bottom up, turns the running total into a height and takes the slab between it and the height
 * before. Nothing is kept between calls.
 */
#include "game/board/LevelCut.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace decant {
namespace {

// Halves the height range each time: 2^-36 of a tube's height is far below a pixel.
constexpr int kBisections = 36;

double Height(const CutPoint& p, const CutPoint& up) { return p.x * up.x + p.y * up.y; }

// Keeps the part where sign * (h(p) - level) <= 0.
Outline Clip(const Outline& o, const CutPoint& up, double level, double sign) {
  Outline out;
  const std::size_t n = o.size();
  for (std::size_t i = 0; i < n; ++i) {
    const CutPoint& a = o[i];
    const CutPoint& b = o[(i + 1) % n];
    const double da = sign * (Height(a, up) - level);
    const double db = sign * (Height(b, up) - level);
    if (da <= 0.0) out.push_back(a);
    // A corner exactly on the line is kept above and fails both tests here, so it is not added
    // twice. With da = -1 and db = 3, t is 0.25: the crossing lies a quarter of the way from a to
    // b.
    if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0)) {
      const double t = da / (da - db);
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}

}  // namespace

Outline TubeInside(double halfWidth, double floorHeight, double top, int arcSegments) {
  Outline o;
  const int n = std::max(arcSegments, 1);
  // The arc from the left wall's foot round the bottom to the right wall's foot.
  for (int i = 0; i <= n; ++i) {
    const double a = std::numbers::pi + std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    o.push_back({halfWidth * std::cos(a), floorHeight + floorHeight * std::sin(a)});
  }
  o.push_back({halfWidth, top});
  o.push_back({-halfWidth, top});
  return o;
}

double Area(const Outline& o) {
  double twice = 0.0;
  for (std::size_t i = 0; i < o.size(); ++i) {
    const CutPoint& a = o[i];
    const CutPoint& b = o[(i + 1) % o.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return 0.5 * twice;
}

CutPoint Centroid(const Outline& o) {
  const double a = Area(o);
  if (o.empty()) return {};
  // The formula below divides by the area, so an outline squeezed to a line or a point answers
  // with a corner instead.
  if (std::fabs(a) < 1e-12) return o.front();
  double cx = 0.0, cy = 0.0;
  for (std::size_t i = 0; i < o.size(); ++i) {
    const CutPoint& p = o[i];
    const CutPoint& q = o[(i + 1) % o.size()];
    const double cross = p.x * q.y - q.x * p.y;
    cx += (p.x + q.x) * cross;
    cy += (p.y + q.y) * cross;
  }
  return {cx / (6.0 * a), cy / (6.0 * a)};
}

Outline Slab(const Outline& o, CutPoint up, double low, double high) {
  return Clip(Clip(o, up, high, 1.0), up, low, -1.0);
}

double LevelForArea(const Outline& o, CutPoint up, double area) {
  if (o.empty()) return 0.0;
  double lo = Height(o.front(), up), hi = lo;
  for (const CutPoint& p : o) {
    lo = std::min(lo, Height(p, up));
    hi = std::max(hi, Height(p, up));
  }
  if (area <= 0.0) return lo;
  if (area >= Area(o)) return hi;
  for (int i = 0; i < kBisections; ++i) {
    const double mid = 0.5 * (lo + hi);
    // The clipped area grows with the level, so the wanted height stays between lo and hi at each
    // halving.
    if (Area(Clip(o, up, mid, 1.0)) < area) lo = mid;
    else hi = mid;
  }
  return 0.5 * (lo + hi);
}

LevelLayers CutLayers(const Outline& inside, CutPoint up, const std::vector<double>& amounts, double areaPerUnit) {
  LevelLayers out;
  double below = 0.0;
  // Minus infinity makes the lower clip keep everything, so the first layer reaches the outline's
  // lowest point whichever way it is turned.
  double lowLevel = -INFINITY;
  for (double amount : amounts) {
    below += std::max(amount, 0.0);
    const double level = LevelForArea(inside, up, below * areaPerUnit);
    out.levels.push_back(level);
    // Once the outline is full the level stops rising, so a layer that no longer fits gets an
    // empty outline but keeps its place in the list.
    out.layers.push_back(amount > 0.0 && level > lowLevel ? Slab(inside, up, lowLevel, level) : Outline{});
    lowLevel = std::max(lowLevel, level);
  }
  return out;
}

}  // namespace decant
