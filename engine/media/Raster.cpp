// The rasterizer's drawing calls (Raster.h): rectangles, quads and convex
// polygons, plain or textured, sharp or smooth. Picture copies are in
// RasterCopy.cpp, what is learnt of a picture in RasterAnalysis.cpp.
#include "engine/media/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/media/RasterPixels.h"
#include "engine/media/RasterSampling.h"
#include "engine/media/RasterScan.h"

namespace engine::raster {

namespace {

template <bool Opaque, class ShadeT>
void TexturedPolygon(const Target& t, const Rect& clip, const Pt* p, int n, const UvPlane& uv, const Image& img,
                     const ShadeT& shade) {
  const std::uint32_t* tex = Texels(img);
  const int tw = img.width(), th = img.height();
  const float du = static_cast<float>(uv.dudx), dv = static_cast<float>(uv.dvdx);
  Polygon(clip, p, n, [&](int y, int x0, int x1) {
    const double yc = y + 0.5;
    // At pixel x the centre is x + 0.5: fold the half into the row start.
    const float ru = static_cast<float>(uv.u0 + uv.dudy * yc + uv.dudx * 0.5);
    const float rv = static_cast<float>(uv.v0 + uv.dvdy * yc + uv.dvdx * 0.5);
    std::uint32_t* row = Row(t, y);
    // Four texel positions at a time, the last four partly unused, so every
    // pixel's position comes from the same arithmetic wherever a span starts.
    std::uint32_t texels[kChunk + 3];
    const F32x4 lanes = {0, 1, 2, 3};
    for (int from = x0; from < x1; from += kChunk) {
      const int count = std::min(kChunk, x1 - from);
      for (int i = 0; i < count; i += 4) {
        const F32x4 fx = static_cast<float>(from + i) + lanes;
        const I32x4 at = TexelIndex(ru + du * fx, rv + dv * fx, tw, th);
        for (int k = 0; k < 4; ++k) texels[i + k] = tex[at[k]];
      }
      ShadeRow<Opaque>(row + from, texels, count, shade);
    }
  });
}

// The smooth form: bilinear samples (within the sampler's box), anti-aliased
// `soft` edges.
template <bool Opaque, class ShadeT>
void SmoothTexturedPolygon(const Target& t, const Rect& clip, const Pt* p, int n, unsigned soft, const UvPlane& uv,
                           const Bilinear& sample, const ShadeT& shade) {
  const std::int64_t du = Bilinear::Fixed(uv.dudx), dv = Bilinear::Fixed(uv.dvdx);
  // Position of pixel 0's centre on row y; pixel x adds x steps.
  auto rowStart = [&](int y, std::int64_t& ru, std::int64_t& rv) {
    const double yc = y + 0.5;
    ru = Bilinear::Fixed(uv.u0 + uv.dudy * yc + uv.dudx * 0.5);
    rv = Bilinear::Fixed(uv.v0 + uv.dvdy * yc + uv.dvdx * 0.5);
  };
  // Where samples land in the picture's uniform area they are all one
  // texel: those pixels are filled with it shaded, as ShadeRow would.
  const UniformFill<Opaque> uniform(sample.uniformTexel, shade);
  SmoothPolygon(
      clip, p, n, soft,
      [&](int y, int x0, int x1) {
        std::int64_t ru, rv;
        rowStart(y, ru, rv);
        std::uint32_t* row = Row(t, y);
        auto sampled = [&](int start, int end) {
          std::uint32_t texels[kChunk];
          for (int from = start; from < end; from += kChunk) {
            const int count = std::min(kChunk, end - from);
            std::int64_t u = ru + du * from, v = rv + dv * from;
            if (sample.Inside(u, v, du, dv, count)) {
              for (int i = 0; i < count; ++i, u += du, v += dv) texels[i] = sample.Unclamped(u, v);
            } else {
              for (int i = 0; i < count; ++i, u += du, v += dv) texels[i] = sample.At(u, v);
            }
            ShadeRow<Opaque>(row + from, texels, count, shade);
          }
        };
        int a, b;
        sample.UniformRun(ru, rv, du, dv, x0, x1, &a, &b);
        if (b - a < kShortestUniformRun) return sampled(x0, x1);
        sampled(x0, a);
        uniform(row + a, b - a);
        sampled(b, x1);
      },
      [&, edgeY = -1, ru = std::int64_t{0}, rv = std::int64_t{0}](int y, int x, std::uint32_t coverage) mutable {
        if (y != edgeY) rowStart(edgeY = y, ru, rv);
        std::uint32_t& out = Row(t, y)[x];
        out = Blend(Covered(shade(sample.At(ru + du * x, rv + dv * x)), coverage), out);
      });
}

template <bool Bgra>
void TexturedPolygon(const Target& t, const Rect& clip, const Pt* p, int n, const UvPlane& uv, const Source& src,
                     SDL_Color color, unsigned soft, const Bilinear* sample) {
  const std::uint32_t tint = Pack(t, color);
  const bool opaque = src.opaque && color.a == 255;
  auto draw = [&](const auto& shade) {
    if (sample) {
      if (opaque) return SmoothTexturedPolygon<true>(t, clip, p, n, soft, uv, *sample, shade);
      return SmoothTexturedPolygon<false>(t, clip, p, n, soft, uv, *sample, shade);
    }
    if (opaque) return TexturedPolygon<true>(t, clip, p, n, uv, *src.image, shade);
    TexturedPolygon<false>(t, clip, p, n, uv, *src.image, shade);
  };
  if (White(color)) return draw(Shade<Bgra, false>(tint));
  draw(Shade<Bgra, true>(tint));
}

void PlainPolygon(const Target& t, const Rect& clip, const Pt* p, int n, SDL_Color color, unsigned soft) {
  if (color.a == 0) return;
  const std::uint32_t c = Pack(t, color);
  auto edge = [&](int y, int x, std::uint32_t coverage) {
    std::uint32_t& out = Row(t, y)[x];
    out = Blend(Covered(c, coverage), out);
  };
  auto uniformRun = [&](int y, int x0, int x1, std::uint32_t coverage) {
    ConstBlend(Covered(c, coverage))(Row(t, y) + x0, x1 - x0);
  };
  if (color.a == 255) {
    auto fill = [&](int y, int x0, int x1) { FillRow(Row(t, y) + x0, x1 - x0, c); };
    if (soft) return SmoothPolygon(clip, p, n, soft, fill, edge, uniformRun);
    return Polygon(clip, p, n, fill);
  }
  const ConstBlend blend(c);
  auto fill = [&](int y, int x0, int x1) { blend(Row(t, y) + x0, x1 - x0); };
  if (soft) return SmoothPolygon(clip, p, n, soft, fill, edge, uniformRun);
  Polygon(clip, p, n, fill);
}

// `quad`: the four corners of the whole quad, whose texels bound the samples.
void AnyPolygon(const Target& t, const Rect& clip, const SDL_Vertex* v, const Pt* p, int n, const Source& src,
                unsigned soft, const SDL_Vertex* quad) {
  const SDL_Color color = v[0].color;
  if (!t.smooth) soft = 0;
  if (!src.image || src.image->empty()) return PlainPolygon(t, clip, p, n, color, soft);
  if (color.a == 0) return;
  const Image& img = *src.image;
  const UvPlane uv(v[0], v[1], v[2], img.width(), img.height());
  if (!uv.ok) return;
  const Bilinear* sample = nullptr;
  std::optional<Bilinear> smooth;
  UvPlane plane = uv;
  if (t.smooth) {
    // The texels the whole quad shows (both triangles of a bent one).
    const SDL_Vertex* q = quad;
    double umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
    for (int i = 0; i < 4; ++i) {
      umin = std::min(umin, static_cast<double>(q[i].tex_coord.x));
      umax = std::max(umax, static_cast<double>(q[i].tex_coord.x));
      vmin = std::min(vmin, static_cast<double>(q[i].tex_coord.y));
      vmax = std::max(vmax, static_cast<double>(q[i].tex_coord.y));
    }
    if (src.analysis && std::fabs(uv.dvdx) > std::fabs(uv.dudx)) {
      // A row of pixels runs down the picture's columns (a tube on its
      // side): sample a transposed copy, so the row reads along memory.
      const Transposed& tr = src.analysis->Transpose(img);
      const Source turned{&tr.image, src.opaque, nullptr, tr.flat.data(), nullptr, src.uniform.Transposed()};
      std::swap(plane.u0, plane.v0);
      std::swap(plane.dudx, plane.dvdx);
      std::swap(plane.dudy, plane.dvdy);
      smooth.emplace(turned, vmin * img.height(), vmax * img.height(), umin * img.width(), umax * img.width());
    } else {
      smooth.emplace(src, umin * img.width(), umax * img.width(), vmin * img.height(), vmax * img.height());
    }
    sample = &*smooth;
  }
  if (t.bgra) return TexturedPolygon<true>(t, clip, p, n, plane, src, color, soft, sample);
  TexturedPolygon<false>(t, clip, p, n, plane, src, color, soft, sample);
}

}  // namespace

Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Overlap(const Rect& a, const Rect& b) {
  return !Intersect(a, b).empty();
}

std::uint32_t Pack(const Target& t, SDL_Color c) {
  const std::uint32_t r = c.r, b = c.b;
  return (std::uint32_t{c.a} << 24) | (t.bgra ? r << 16 | b : b << 16 | r) | (std::uint32_t{c.g} << 8);
}

void Clear(const Target& t, const Rect& clip, const Rect& r, SDL_Color c) {
  const Rect d = Intersect(Intersect(r, clip), t.bounds());
  if (d.empty()) return;
  const std::uint32_t p = Pack(t, c);
  for (int y = d.y0; y < d.y1; ++y) FillRow(Row(t, y) + d.x0, d.x1 - d.x0, p);
}

void Fill(const Target& t, const Rect& clip, const Rect& r, SDL_Color c) {
  if (c.a == 0) return;
  if (c.a == 255) return Clear(t, clip, r, c);
  const Rect d = Intersect(Intersect(r, clip), t.bounds());
  if (d.empty()) return;
  const ConstBlend blend(Pack(t, c));
  for (int y = d.y0; y < d.y1; ++y) blend(Row(t, y) + d.x0, d.x1 - d.x0);
}

void Quad(const Target& t, const Rect& clip, const SDL_Vertex v[4], const Source& tex, unsigned smoothEdges) {
  const Rect c = Intersect(clip, t.bounds());
  if (c.empty()) return;
  Pt p[4];
  for (int i = 0; i < 4; ++i) p[i] = Pt{v[i].position.x, v[i].position.y};
  const int reflex = ReflexCorner(p);
  if (reflex < 0) return AnyPolygon(t, c, v, p, 4, tex, smoothEdges, v);
  // Not convex: two triangles either side of the diagonal from the corner
  // that turns the other way (they share it, so no pixel is drawn twice; the
  // diagonal is never smoothed).
  const int a = reflex % 2;  // diagonal a - a + 2
  const SDL_Vertex first[3] = {v[a], v[a + 1], v[(a + 2) % 4]}, second[3] = {v[a], v[(a + 2) % 4], v[(a + 3) % 4]};
  const Pt p1[3] = {p[a], p[a + 1], p[(a + 2) % 4]}, p2[3] = {p[a], p[(a + 2) % 4], p[(a + 3) % 4]};
  auto bit = [&](int edge) { return smoothEdges >> (edge % 4) & 1u; };
  AnyPolygon(t, c, first, p1, 3, tex, bit(a) | bit(a + 1) << 1, v);
  AnyPolygon(t, c, second, p2, 3, tex, bit(a + 2) << 1 | bit(a + 3) << 2, v);
}

void ConvexPolygon(const Target& t, const Rect& clip, const SDL_FPoint* p, int n, SDL_Color c) {
  if (n < 3 || n > kMaxPolygonPoints) return;
  const Rect r = Intersect(clip, t.bounds());
  if (r.empty()) return;
  Pt pts[kMaxPolygonPoints];
  for (int i = 0; i < n; ++i) pts[i] = Pt{p[i].x, p[i].y};
  PlainPolygon(t, r, pts, n, c, t.smooth ? (1u << n) - 1 : 0u);
}

Rect QuadBounds(const SDL_Vertex v[4], const Rect& limit) {
  SDL_FPoint p[4];
  for (int i = 0; i < 4; ++i) p[i] = v[i].position;
  return PolygonBounds(p, 4, limit);
}

Rect PolygonBounds(const SDL_FPoint* p, int n, const Rect& limit) {
  if (n < 1) return Rect{};
  double minx = p[0].x, maxx = minx, miny = p[0].y, maxy = miny;
  for (int i = 0; i < n; ++i) {
    const double x = p[i].x, y = p[i].y;
    if (!std::isfinite(x) || !std::isfinite(y)) return Rect{};
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
  }
  const Rect r{CentreEdge(minx) - 1, CentreEdge(miny) - 1, CentreEdge(maxx) + 1, CentreEdge(maxy) + 1};
  return Intersect(r, limit);
}

}  // namespace engine::raster
