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

// Room for a tube's few corners without the heap; larger outlines use a vector.
template <class T>
class CornerBuffer {
 public:
  explicit CornerBuffer(std::size_t n) {
    if (n > kept_.size()) more_.resize(n);
    data_ = n > kept_.size() ? more_.data() : kept_.data();
  }
  CornerBuffer(const CornerBuffer&) = delete;
  CornerBuffer& operator=(const CornerBuffer&) = delete;
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* data() { return data_; }
  const T* data() const { return data_; }

 private:
  std::array<T, kMostCorners> kept_;  // written before it is read
  std::vector<T> more_;
  T* data_;
};

double Cross(const CutPoint& a, const CutPoint& b) {
  return a.x * b.y - a.y * b.x;
}

CutPoint Minus(const CutPoint& a, const CutPoint& b) {
  return {a.x - b.x, a.y - b.y};
}

// One side of a convex outline from its lowest corner to its highest, walked
// upwards as a sweep rises.
class Side {
 public:
  Side(const Outline& o, const double* heights, std::size_t low, std::size_t high, bool forward)
      : o_(o), h_(heights), at_(low), end_(high), forward_(forward) {}

  // The point of this side at `level`, on the edge that crosses `mid`, a height
  // strictly inside the span being swept (so the edge covers the whole span).
  CutPoint At(double level, double mid) {
    while (at_ != end_ && h_[Next(at_)] <= mid) at_ = Next(at_);
    const CutPoint& a = o_[at_];
    if (at_ == end_) return a;
    const std::size_t j = Next(at_);
    const double d = h_[j] - h_[at_];
    if (!(d > 0.0)) return a;
    const double t = (level - h_[at_]) / d;
    const CutPoint& b = o_[j];
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }

 private:
  std::size_t Next(std::size_t i) const {
    if (forward_) return i + 1 == o_.size() ? 0 : i + 1;
    return i == 0 ? o_.size() - 1 : i - 1;
  }

  const Outline& o_;
  const double* h_;
  std::size_t at_, end_;
  bool forward_;
};

// The area below every level of a convex outline, from one sweep up its two
// sides. Between neighbouring corner heights each side is one straight edge, so
// the part between two level lines has four corners and its area is a quadratic
// of the level: the sweep keeps each span's quadratic and the area below it, and
// the level for an area is a search over the spans and one root.
class LevelProfile {
 public:
  LevelProfile(const Outline& o, CutPoint up) : n_(o.size()), heights_(n_), levels_(n_), areas_(n_), b_(n_), c_(n_) {
    if (n_ == 0) return;
    std::size_t low = 0, high = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      heights_[i] = Height(o[i], up);
      levels_[i] = heights_[i];
      if (heights_[i] < heights_[low]) low = i;
      if (heights_[i] > heights_[high]) high = i;
    }
    std::sort(levels_.data(), levels_.data() + n_);
    Side forward(o, heights_.data(), low, high, true), backward(o, heights_.data(), low, high, false);
    areas_[0] = 0.0;
    // The sides' points at a span's top are those at the next span's foot (the
    // sides are continuous inside the outline), so each is found once.
    bool carried = false;
    CutPoint a0, b0;
    for (std::size_t k = 0; k + 1 < n_; ++k) {
      const double h0 = levels_[k], h1 = levels_[k + 1];
      b_[k] = c_[k] = 0.0;
      if (h1 > h0) {
        const double mid = 0.5 * (h0 + h1);
        if (!carried) {
          a0 = forward.At(h0, mid);
          b0 = backward.At(h0, mid);
        }
        const CutPoint a1 = forward.At(h1, mid), b1 = backward.At(h1, mid);
        // With u the cut across at h0 and p, q the sides' steps to h1, the part
        // up to h0 + s (h1 - h0) has twice the area |s cross(u, p + q) + s^2 cross(p, q)|.
        const CutPoint u = Minus(b0, a0), p = Minus(b1, b0), q = Minus(a1, a0);
        double b = 0.5 * Cross(u, {p.x + q.x, p.y + q.y});
        double c = 0.5 * Cross(p, q);
        if (b + c < 0.0) {
          b = -b;
          c = -c;
        }
        b_[k] = b;
        c_[k] = c;
        a0 = a1;
        b0 = b1;
        carried = true;
      }
      areas_[k + 1] = areas_[k] + b_[k] + c_[k];
    }
  }

  // The level below which the outline holds `area`; `whole` is its whole area.
  double LevelFor(double area, double whole) const {
    if (n_ == 0) return 0.0;
    if (area <= 0.0) return levels_[0];
    if (area >= whole || n_ < 2) return levels_[n_ - 1];
    const double* areas = areas_.data();
    const std::size_t first = static_cast<std::size_t>(std::lower_bound(areas + 1, areas + n_ - 1, area) - areas);
    const double b = b_[first - 1], c = c_[first - 1];
    const double want = area - areas_[first - 1];
    double s;
    if (std::fabs(c) <= 1e-12 * std::max(std::fabs(b), 1e-300)) {
      s = b != 0.0 ? want / b : 0.0;
    } else {
      // The root in [0, 1] of c s^2 + b s - want, in the form that keeps its digits.
      const double disc = std::max(b * b + 4.0 * c * want, 0.0);
      const double denominator = b + std::sqrt(disc);
      s = denominator > 0.0 ? 2.0 * want / denominator : 0.0;
    }
    const double h0 = levels_[first - 1], h1 = levels_[first];
    return h0 + std::clamp(s, 0.0, 1.0) * (h1 - h0);
  }

 private:
  std::size_t n_;
  CornerBuffer<double> heights_;  // by corner
  CornerBuffer<double> levels_;   // the corner heights, lowest first
  CornerBuffer<double> areas_;    // the area below each of them
  CornerBuffer<double> b_, c_;    // each span's quadratic
};

}  // namespace

double LevelForArea(const Outline& o, CutPoint up, double area) {
  if (o.empty()) return 0.0;
  return LevelProfile(o, up).LevelFor(area, Area(o));
}

LevelLayers CutLayers(const Outline& inside, CutPoint up, const std::vector<double>& amounts, double areaPerUnit) {
  LevelLayers out;
  out.levels.reserve(amounts.size());
  out.layers.reserve(amounts.size());
  const LevelProfile profile(inside, up);
  const double whole = Area(inside);
  double below = 0.0;
  double lowLevel = -INFINITY;
  for (double amount : amounts) {
    below += std::max(amount, 0.0);
    const double level = profile.LevelFor(below * areaPerUnit, whole);
    out.levels.push_back(level);
    out.layers.push_back(amount > 0.0 && level > lowLevel ? Slab(inside, up, lowLevel, level) : Outline{});
    lowLevel = std::max(lowLevel, level);
  }
  return out;
}

}  // namespace decant
