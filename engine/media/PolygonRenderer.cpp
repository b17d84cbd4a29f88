#include "engine/media/PolygonRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

namespace {

// The vector is never deleted, so renderers destroyed during static teardown can still unregister.
std::vector<PolygonRenderer*>& Registry() {
  static auto* all = new std::vector<PolygonRenderer*>();
  return *all;
}

// Every corner turns the same way (straight runs and repeated points allowed,
// within rounding of the outline's own size).
bool Convex(const std::vector<Vec2>& p) {
  const std::size_t n = p.size();
  if (n < 4) return true;
  float extent = 0.0f;
  for (const Vec2& v : p) extent = std::max({extent, std::fabs(v.x - p[0].x), std::fabs(v.y - p[0].y)});
  const double tolerance = 1e-5 * static_cast<double>(extent) * extent;
  int sign = 0;
  // Indices wrap by comparison, not by division: this runs for every polygon set.
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    const Vec2& a = p[i];
    const Vec2& b = p[j];
    const Vec2& c = p[j + 1 == n ? 0 : j + 1];
    const double turn = static_cast<double>(b.x - a.x) * (c.y - b.y) - static_cast<double>(b.y - a.y) * (c.x - b.x);
    if (std::fabs(turn) <= tolerance) continue;
    const int s = turn > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  // How many times the edges' direction passes the +x direction (counter-clockwise
  // counts up) going once round, repeated points skipped: the outline's number of
  // turns, found without angles.
  auto edge = [&p, n](std::size_t i) {
    i = i >= n ? i - n : i;  // i < 2n
    const Vec2& a = p[i];
    const Vec2& b = p[i + 1 == n ? 0 : i + 1];
    return std::pair<double, double>{static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y};
  };
  std::size_t start = 0;
  while (start < n && edge(start) == std::pair<double, double>{0.0, 0.0}) ++start;
  if (start == n) return true;
  int turns = 0;
  auto [ux, uy] = edge(start);
  for (std::size_t k = 1; k <= n; ++k) {
    const auto [vx, vy] = edge(start + k);
    if (vx == 0.0 && vy == 0.0) continue;
    const double turn = ux * vy - uy * vx;
    if (turn > 0.0 || (turn == 0.0 && ux * vx + uy * vy < 0.0)) {
      turns += (uy < 0.0 && vy >= 0.0) ? 1 : 0;
    } else if (turn < 0.0) {
      turns -= (uy >= 0.0 && vy < 0.0) ? 1 : 0;
    }
    ux = vx;
    uy = vy;
  }
  // A star turns the same way at every corner but goes round more than once.
  return std::abs(turns) <= 1;
}

}  // namespace

PolygonRenderer::PolygonRenderer() {
  Registry().push_back(this);
}

PolygonRenderer::~PolygonRenderer() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void PolygonRenderer::SetPoints(std::vector<Vec2> points) {
  if (points.size() > kMaxPoints) {
    throw std::invalid_argument("a polygon has at most " + std::to_string(kMaxPoints) + " points, not " +
                                std::to_string(points.size()));
  }
  // Must precede Convex, whose comparisons mean nothing with NaN.
  for (const Vec2& v : points) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) throw std::invalid_argument("a polygon point is not a number");
  }
  if (!Convex(points)) throw std::invalid_argument("a polygon must be convex");
  points_ = std::move(points);
}

bool PolygonRenderer::isVisible() const {
  return points_.size() >= 3 && isActiveAndEnabled() && color.a > 0.0f;
}

const std::vector<PolygonRenderer*>& PolygonRenderer::All() {
  return Registry();
}

}  // namespace engine
