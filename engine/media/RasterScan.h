#pragma once
// Scan conversion for the rasterizer (internal to Raster*.cpp): which pixels
// of a row a convex polygon covers, by their centres (the top-left rule), and
// the coverage of the pixels along its anti-aliased edges.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/media/Raster.h"

namespace engine::raster {
namespace {  // each drawing file gets its own copy, inlined as it sees fit

// Whole-pixel edge at or after v - 0.5 (the first pixel whose centre is at or
// right of v), kept well inside the int range.
inline int CentreEdge(double v) {
  return static_cast<int>(std::ceil(std::clamp(v, -1.0e7, 1.0e7) - 0.5));
}

struct Pt {
  double x, y;
};

// x where the line of an edge crosses a row, worked out from the edge's
// upper end whichever way the edge runs, so two polygons sharing the edge
// see the very same number.
struct Edge {
  double ox, oy, slope;
  bool left;
};

// ---- anti-aliased edges ----

// floor and ceil, kept well inside the int range: the conversion drops the
// fraction towards zero, then one is taken off (or put on) where it went the
// wrong way. Exact for every double in the range.
inline int FloorInt(double v) {
  v = std::clamp(v, -1.0e7, 1.0e7);
  const int i = static_cast<int>(v);
  return i - (v < i);
}
inline int CeilInt(double v) {
  v = std::clamp(v, -1.0e7, 1.0e7);
  const int i = static_cast<int>(v);
  return i + (v > i);
}

// Signed distance in pixels from an edge's line, inside positive: a * x + b * y + c.
struct SoftEdge {
  double a, b, c;
  double inv;     // 1 / a (0 when the edge runs along the row)
  double y0, y1;  // rows it matters to: its own, and a pixel either side
};

// The rows of a convex polygon within clip, its edges in `soft` (bit i: the
// edge from corner i to the next) anti-aliased: a pixel's coverage is min
// over those edges of clamp(distance of its centre + 1/2, 0, 1), so the
// picture still depends on each pixel's own centre alone. Other edges keep
// the centre rule: a pixel is inside when its centre is on the left side of
// an edge pointing down (y grows downwards), and a centre exactly on an edge
// goes to the polygon that has it as a left (or top) edge.
// span(y, x0, x1) gets the runs wholly covered,
// edge(y, x, coverage 1..255) the pixels of the anti-aliased edges, partly
// covered, and uniformRun(y, x0, x1, coverage), when given, the runs along a
// level edge that all share one coverage (else they go to edge pixel by pixel).
template <class Span, class EdgePixel, class UniformRun = std::nullptr_t>
void SmoothPolygon(const Rect& clip, const Pt* p, int n, unsigned soft, Span&& span, EdgePixel&& edge,
                   UniformRun&& uniformRun = nullptr) {
  if (n < 3 || n > kMaxPolygonPoints) return;
  double area = 0, cx = 0, cy = 0;
  for (int i = 0; i < n; ++i) {
    const Pt& a = p[i];
    const Pt& b = p[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
    cx += a.x / n;
    cy += a.y / n;
  }
  if (!(std::fabs(area) > 1e-9)) return;
  const bool flip = area < 0;
  Edge hard[kMaxPolygonPoints];
  SoftEdge lines[kMaxPolygonPoints];
  int nh = 0, ns = 0;
  double minx = p[0].x, maxx = p[0].x, miny = p[0].y, maxy = p[0].y;
  for (int i = 0; i < n; ++i) {
    minx = std::min(minx, p[i].x);
    maxx = std::max(maxx, p[i].x);
    miny = std::min(miny, p[i].y);
    maxy = std::max(maxy, p[i].y);
    Pt a = p[i], b = p[(i + 1) % n];
    if (soft >> i & 1u) {
      const double ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
      if (!(len > 1e-9)) continue;
      SoftEdge e{-ey / len, ex / len, (ey * a.x - ex * a.y) / len, 0, std::min(a.y, b.y) - 1, std::max(a.y, b.y) + 1};
      if (e.a * cx + e.b * cy + e.c < 0) {
        e.a = -e.a;
        e.b = -e.b;
        e.c = -e.c;
      }
      e.inv = std::fabs(e.a) < 1e-12 ? 0.0 : 1.0 / e.a;
      lines[ns++] = e;
      continue;
    }
    if (flip) std::swap(a, b);
    if (a.y == b.y) continue;
    const Pt& lo = a.y < b.y ? a : b;
    const Pt& hi = a.y < b.y ? b : a;
    hard[nh++] = Edge{lo.x, lo.y, (hi.x - lo.x) / (hi.y - lo.y), b.y < a.y};
  }
  const double pad = ns > 0 ? 0.5 : 0.0;
  const int y0 = std::max(clip.y0, CentreEdge(miny - pad)), y1 = std::min(clip.y1, CentreEdge(maxy + pad));
  const int xl = std::max(clip.x0, CentreEdge(minx - pad)), xr = std::min(clip.x1, CentreEdge(maxx + pad));
  for (int y = y0; y < y1; ++y) {
    const double yc = y + 0.5;
    int l = xl, r = xr;
    for (int e = 0; e < nh; ++e) {
      const int x = CentreEdge(hard[e].ox + (yc - hard[e].oy) * hard[e].slope);
      if (hard[e].left) {
        l = std::max(l, x);
      } else {
        r = std::min(r, x);
      }
    }
    int il = l, ir = r;
    bool inner = true;
    // Coverage of the row's middle when only exactly level edges keep it
    // from full: their distance does not change along the row.
    bool levelOnly = true;
    double levelCover = 1.0;
    // Only the edges that come within a pixel of this row shape it: a convex
    // polygon's cross-section is set by the edges it crosses.
    const SoftEdge* near[kMaxPolygonPoints];
    double as[kMaxPolygonPoints], ks[kMaxPolygonPoints];  // distance at x + 0.5 is a * (x + 0.5) + k
    int nn = 0;
    for (int e = 0; e < ns; ++e) {
      if (lines[e].y0 <= yc && yc <= lines[e].y1) {
        as[nn] = lines[e].a;
        ks[nn] = lines[e].b * yc + lines[e].c + 0.5;  // the half of a pixel's coverage folded in
        near[nn++] = &lines[e];
      }
    }
    for (int e = 0; e < nn && l < r; ++e) {
      const SoftEdge& s = *near[e];
      const double k = ks[e] - 0.5;
      if (s.inv == 0.0) {
        if (k <= -0.5) r = l;
        if (k < 0.5) {
          inner = false;
          if (s.a == 0.0) {
            levelCover = std::min(levelCover, ks[e]);
          } else {
            levelOnly = false;
          }
        }
        continue;
      }
      const double out = (-0.5 - k) * s.inv - 0.5, in = (0.5 - k) * s.inv - 0.5;
      if (s.a > 0) {
        l = std::max(l, FloorInt(out) + 1);
        il = std::max(il, CeilInt(in));
      } else {
        r = std::min(r, CeilInt(out));
        ir = std::min(ir, FloorInt(in) + 1);
      }
    }
    if (l >= r) continue;
    il = std::max(il, l);
    ir = std::min(ir, r);
    auto toCoverage = [](double m) { return static_cast<int>(std::clamp(m, 0.0, 1.0) * 255.0 + 0.5); };
    auto edgePixel = [&](int x) {
      double m = 1.0;
      const double xc = x + 0.5;
      for (int e = 0; e < nn; ++e) m = std::min(m, as[e] * xc + ks[e]);
      const int c = toCoverage(m);
      if (c > 0) edge(y, x, static_cast<std::uint32_t>(c));
    };
    if constexpr (!std::is_same_v<std::decay_t<UniformRun>, std::nullptr_t>) {
      // Between the sloped edges' anti-aliased pixels every pixel's coverage is the level edges'.
      if (!inner && levelOnly && il < ir) {
        for (int x = l; x < il; ++x) edgePixel(x);
        const int c = toCoverage(std::min(levelCover, 1.0));
        if (c > 0) uniformRun(y, il, ir, static_cast<std::uint32_t>(c));
        for (int x = ir; x < r; ++x) edgePixel(x);
        continue;
      }
    }
    if (!inner || il >= ir) il = ir = r;
    for (int x = l; x < il; ++x) edgePixel(x);
    if (il < ir) span(y, il, ir);
    for (int x = ir; x < r; ++x) edgePixel(x);
  }
}

// Calls span(y, x0, x1) for every row of pixels whose centres lie inside the
// convex polygon, within clip: the sharp picture, no edge anti-aliased.
template <class Span>
void Polygon(const Rect& clip, const Pt* p, int n, Span&& span) {
  SmoothPolygon(clip, p, n, 0u, span, [](int, int, std::uint32_t) {});
}

// -1 for a convex quad, else a corner where it turns the other way.
inline int ReflexCorner(const Pt* p) {
  double turn[4], area = 0;
  for (int i = 0; i < 4; ++i) {
    const Pt& a = p[(i + 3) % 4];
    const Pt& b = p[i];
    const Pt& c = p[(i + 1) % 4];
    turn[i] = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    area += b.x * c.y - c.x * b.y;
  }
  for (int i = 0; i < 4; ++i) {
    if (turn[i] * area < 0) return i;
  }
  return -1;
}

}  // namespace
}  // namespace engine::raster
