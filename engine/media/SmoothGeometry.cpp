/*
 * Appends one convex polygon to a vertex and index batch, with a soft border on chosen edges.
 * Degenerate, tiny or concave input goes to Fan unchanged. Otherwise the edges get outward
 * normals, and each corner yields an inner vertex in full colour and an outer one with zero alpha.
 * Triangles then fill the inner polygon and join inner to outer along the smooth edges, so the
 * GPU's interpolation makes the ramp.
 */
#include "engine/media/SmoothGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// Sizes the fixed arrays below; a polygon with more corners is dropped, not split.
constexpr int kMax = 16;
constexpr double kMiterLimit = 3.0;  // pixels a corner may move out

struct P {
  double x, y;
};

void Fan(const SDL_Vertex* v, int n, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
  // Indices are offset by the vertices already present, so shapes can share one batch. Four
  // corners give triangles 0 1 2 and 0 2 3.
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), v, v + n);
  for (int i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
}

}  // namespace

void AppendFeathered(const SDL_Vertex* v, int n, unsigned smoothEdges, std::vector<SDL_Vertex>& vertices,
                     std::vector<int>& indices) {
  if (n < 3 || n > kMax) return;
  if ((smoothEdges & ((1u << n) - 1)) == 0) return Fan(v, n, vertices, indices);
  P p[kMax], normal[kMax];
  double cx = 0, cy = 0, area = 0;
  for (int i = 0; i < n; ++i) {
    p[i] = P{v[i].position.x, v[i].position.y};
    cx += p[i].x / n;
    cy += p[i].y / n;
  }
  for (int i = 0; i < n; ++i) {
    const P& a = p[i];
    const P& b = p[(i + 1) % n];
    // This sums to twice the signed area, so the limit of 4 below means 2 square pixels, and the
    // sign tells the winding.
    area += a.x * b.y - b.x * a.y;
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // A short smooth edge cannot be feathered from both sides.
    if (!(len > 1e-6) || ((smoothEdges >> i & 1u) && len < 1.5)) return Fan(v, n, vertices, indices);
    normal[i] = P{dy / len, -dx / len};
    // A normal that points towards the centroid is flipped, which makes them all face outwards for
    // either winding.
    if (normal[i].x * (cx - a.x) + normal[i].y * (cy - a.y) > 0) normal[i] = P{-normal[i].x, -normal[i].y};
  }
  if (!(std::fabs(area) > 4.0)) return Fan(v, n, vertices, indices);
  for (int i = 0; i < n; ++i) {
    const P& a = p[(i + n - 1) % n];
    const P& b = p[i];
    const P& c = p[(i + 1) % n];
    // A corner turning against the winding means a concave shape. The small tolerance lets corners
    // on a straight run pass.
    if (((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x)) * area < -1e-9) return Fan(v, n, vertices, indices);
  }
  // Texture coordinates as an affine function of the screen point.
  const P e1{p[1].x - p[0].x, p[1].y - p[0].y}, e2{p[2].x - p[0].x, p[2].y - p[0].y};
  const double det = e1.x * e2.y - e2.x * e1.y;
  // SDL takes no texture coordinate outside the picture: the strip outside
  // the shape keeps to the texels the shape shows (its edge texels stretch).
  float u0 = v[0].tex_coord.x, u1 = u0, v0 = v[0].tex_coord.y, v1 = v0;
  for (int i = 1; i < n; ++i) {
    u0 = std::min(u0, v[i].tex_coord.x);
    u1 = std::max(u1, v[i].tex_coord.x);
    v0 = std::min(v0, v[i].tex_coord.y);
    v1 = std::max(v1, v[i].tex_coord.y);
  }
  auto uvAt = [&](const P& q) {
    if (!(std::fabs(det) > 1e-12)) return v[0].tex_coord;
    const double qx = q.x - p[0].x, qy = q.y - p[0].y;
    // Solves q = p0 + s * e1 + t * e2, then applies s and t to the texture coordinates. When the
    // first three corners are in line, det is near zero and the first corner's coordinate is used
    // instead.
    const double s = (qx * e2.y - e2.x * qy) / det, t = (e1.x * qy - qx * e1.y) / det;
    const SDL_FPoint t0 = v[0].tex_coord, t1 = v[1].tex_coord, t2 = v[2].tex_coord;
    const double u = t0.x + s * (t1.x - t0.x) + t * (t2.x - t0.x), w = t0.y + s * (t1.y - t0.y) + t * (t2.y - t0.y);
    return SDL_FPoint{std::clamp(static_cast<float>(u), u0, u1), std::clamp(static_cast<float>(w), v0, v1)};
  };
  // Corner i where the lines of edges i - 1 and i meet, each moved out by `out`
  // times half a pixel when smooth.
  auto corner = [&](int i, double out) {
    const int h = (i + n - 1) % n;
    const double oh = (smoothEdges >> h & 1u) ? 0.5 * out : 0.0, oi = (smoothEdges >> i & 1u) ? 0.5 * out : 0.0;
    const P& nh = normal[h];
    const P& ni = normal[i];
    // Each line is kept as normal · point = offset, and the two are intersected. For a square's
    // corner at (0, 0) the outer point is (-0.5, -0.5); if just the left edge is smooth it is
    // (-0.5, 0), sliding along the sharp edge.
    const double ch = nh.x * p[i].x + nh.y * p[i].y + oh, ci = ni.x * p[i].x + ni.y * p[i].y + oi;
    const double d = nh.x * ni.y - ni.x * nh.y;
    P q;
    if (std::fabs(d) < 1e-6) {  // a corner on a straight run
      const double o = (oh + oi) * 0.5;
      q = P{p[i].x + ni.x * o, p[i].y + ni.y * o};
    } else {
      q = P{(ch * ni.y - ci * nh.y) / d, (nh.x * ci - ni.x * ch) / d};
    }
    const double mx = q.x - p[i].x, my = q.y - p[i].y, m = std::hypot(mx, my);
    // Sharp corners would shoot far out as spikes; with both edges smooth this cuts in below about
    // 19 degrees.
    if (m > kMiterLimit) q = P{p[i].x + mx * kMiterLimit / m, p[i].y + my * kMiterLimit / m};
    return q;
  };
  const SDL_Color full = v[0].color;
  // Keeping the colour and clearing alpha alone stops the strip from darkening as it fades.
  SDL_Color clear = full;
  clear.a = 0;
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < n; ++i) {
    const P in = corner(i, -1.0), out = corner(i, 1.0);
    vertices.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(in.x), static_cast<float>(in.y)}, full, uvAt(in)});
    vertices.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(out.x), static_cast<float>(out.y)}, clear, uvAt(out)});
  }
  auto inner = [&](int i) { return base + 2 * (i % n); };
  auto outer = [&](int i) { return base + 2 * (i % n) + 1; };
  for (int i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {inner(0), inner(i), inner(i + 1)});
  for (int i = 0; i < n; ++i) {
    // Along a sharp edge the inner and outer points lie on the same line, so there is no strip to
    // fill.
    if (!(smoothEdges >> i & 1u)) continue;
    indices.insert(indices.end(), {inner(i), inner(i + 1), outer(i + 1), inner(i), outer(i + 1), outer(i)});
  }
}

}  // namespace engine::detail
