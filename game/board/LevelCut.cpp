#include "game/board/LevelCut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace decant {
namespace {

// Corner heights sorted without the heap; larger outlines use a vector.
constexpr std::size_t kMostCorners = 32;

double Height(const CutPoint& p, const CutPoint& up) {
  return p.x * up.x + p.y * up.y;
}

// Keeps the part of the n points at `o` where sign * (h(p) - level) <= 0.
template <class Out>
void ClipInto(const CutPoint* o, std::size_t n, const CutPoint& up, double level, double sign, Out& out) {
  for (std::size_t i = 0; i < n; ++i) {
    const CutPoint& a = o[i];
    const CutPoint& b = o[(i + 1) % n];
    const double da = sign * (Height(a, up) - level);
    const double db = sign * (Height(b, up) - level);
    if (da <= 0.0) out.push_back(a);
    if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0)) {
      const double t = da / (da - db);
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
}

// Points on the stack for a tube's outline cut once (a cut adds at most one point).
struct FewPoints {
  std::array<CutPoint, kMostCorners + 1> points;
  std::size_t size = 0;
  void push_back(const CutPoint& p) { points[size++] = p; }
};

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
  Outline out;
  out.reserve(o.size() + 2);
  if (o.size() <= kMostCorners) {
    FewPoints below;
    ClipInto(o.data(), o.size(), up, high, 1.0, below);
    ClipInto(below.points.data(), below.size, up, low, -1.0, out);
  } else {
    Outline below;
    ClipInto(o.data(), o.size(), up, high, 1.0, below);
    ClipInto(below.data(), below.size(), up, low, -1.0, out);
  }
  return out;
}

double AreaBelow(const Outline& o, CutPoint up, double level) {
  // The area of the part where h(p) <= level, summed edge by edge as the clipped
  // outline's points come, so nothing is stored.
  if (o.size() < 3) return 0.0;
  struct Shoelace {
    double twice = 0.0;
    bool started = false;
    CutPoint first{}, last{};
    void push_back(const CutPoint& p) {
      if (started) twice += last.x * p.y - p.x * last.y;
      else first = p;
      started = true;
      last = p;
    }
  } sum;
  ClipInto(o.data(), o.size(), up, level, 1.0, sum);
  if (!sum.started) return 0.0;
  sum.twice += sum.last.x * sum.first.y - sum.first.x * sum.last.y;
  return 0.5 * sum.twice;
}

namespace {

// The corner heights of an outline, sorted, without the heap for a tube's few corners.
class SortedHeights {
 public:
  SortedHeights(const Outline& o, CutPoint up) : n_(o.size()) {
    if (n_ > kept_.size()) more_.resize(n_);
    h_ = n_ > kept_.size() ? more_.data() : kept_.data();
    for (std::size_t i = 0; i < n_; ++i) h_[i] = Height(o[i], up);
    std::sort(h_, h_ + n_);
  }
  std::size_t size() const { return n_; }
  double operator[](std::size_t i) const { return h_[i]; }

 private:
  std::size_t n_;
  std::array<double, kMostCorners> kept_{};
  std::vector<double> more_;
  double* h_;
};

// Between two neighbouring corner heights h0 < h1 a convex outline's width along
// the level line changes linearly, so the area below a level is a quadratic
// there: `below` and `a1` are the areas under h0 and h1, the middle fixes the rest.
double SolveSpan(const Outline& o, CutPoint up, double h0, double h1, double below, double a1, double area) {
  // A(h0 + s * d) = below + b s + c s^2 for s in [0, 1].
  const double d = h1 - h0;
  const double am = AreaBelow(o, up, h0 + 0.5 * d);
  const double total = a1 - below, half = am - below;
  const double c = 2.0 * total - 4.0 * half;
  const double b = total - c;
  const double want = area - below;
  double s;
  if (std::fabs(c) <= 1e-12 * std::max(std::fabs(b), 1e-300)) {
    s = b != 0.0 ? want / b : 0.0;
  } else {
    // The root in [0, 1] of c s^2 + b s - want, in the form that keeps its digits.
    const double disc = std::max(b * b + 4.0 * c * want, 0.0);
    const double denominator = b + std::sqrt(disc);
    s = denominator > 0.0 ? 2.0 * want / denominator : 0.0;
  }
  return h0 + std::clamp(s, 0.0, 1.0) * d;
}

}  // namespace

double LevelForArea(const Outline& o, CutPoint up, double area) {
  if (o.empty()) return 0.0;
  const SortedHeights h(o, up);
  const std::size_t n = h.size();
  if (area <= 0.0) return h[0];
  const double whole = Area(o);
  if (area >= whole) return h[n - 1];
  // The first corner height with at least `area` below it, by bisection over the corners.
  std::size_t first = 1, last = n - 1;
  while (first < last) {
    const std::size_t mid = (first + last) / 2;
    if (AreaBelow(o, up, h[mid]) < area) first = mid + 1;
    else last = mid;
  }
  const double below = first == 1 ? 0.0 : AreaBelow(o, up, h[first - 1]);
  const double a1 = first == n - 1 ? whole : AreaBelow(o, up, h[first]);
  return SolveSpan(o, up, h[first - 1], h[first], below, a1, area);
}

LevelLayers CutLayers(const Outline& inside, CutPoint up, const std::vector<double>& amounts, double areaPerUnit) {
  LevelLayers out;
  out.levels.reserve(amounts.size());
  out.layers.reserve(amounts.size());
  // The area under every corner height, found once for all the layers' levels.
  const SortedHeights h(inside, up);
  const std::size_t n = h.size();
  std::array<double, kMostCorners> keptAreas{};
  std::vector<double> moreAreas;
  double* areas = keptAreas.data();
  if (n > keptAreas.size()) {
    moreAreas.resize(n);
    areas = moreAreas.data();
  }
  const double whole = Area(inside);
  for (std::size_t i = 0; i < n; ++i) areas[i] = i == 0 ? 0.0 : i + 1 == n ? whole : AreaBelow(inside, up, h[i]);
  auto levelFor = [&](double area) {
    if (n == 0) return 0.0;
    if (area <= 0.0) return h[0];
    if (area >= whole) return h[n - 1];
    const std::size_t first = static_cast<std::size_t>(std::lower_bound(areas + 1, areas + n - 1, area) - areas);
    return SolveSpan(inside, up, h[first - 1], h[first], areas[first - 1], areas[first], area);
  };
  double below = 0.0;
  double lowLevel = -INFINITY;
  for (double amount : amounts) {
    below += std::max(amount, 0.0);
    const double level = levelFor(below * areaPerUnit);
    out.levels.push_back(level);
    out.layers.push_back(amount > 0.0 && level > lowLevel ? Slab(inside, up, lowLevel, level) : Outline{});
    lowLevel = std::max(lowLevel, level);
  }
  return out;
}

}  // namespace decant
