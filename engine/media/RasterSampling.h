#pragma once
// Sampling pictures for the rasterizer (internal to Raster*.cpp): texture
// coordinates across a polygon, the nearest texel, bilinear samples kept
// within the texels a piece shows, and the taps of a stretched copy.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/media/Image.h"
#include "engine/media/Raster.h"
#include "engine/media/RasterPixels.h"

namespace engine::raster {
namespace {  // each drawing file gets its own copy, inlined as it sees fit

// Texels lerped channel by channel, two channels a step; f in 0..256. Texels
// are straight alpha: our pictures keep their colour in clear texels (white
// shapes, white text), so no dark halo comes in from them.
inline std::uint32_t Lerp(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
  if (p == q) return p;
  const std::uint32_t g = 256 - f;
  const std::uint32_t rb = (((p & 0xff00ffu) * g + (q & 0xff00ffu) * f) >> 8) & 0xff00ffu;
  const std::uint32_t ag = (((p >> 8) & 0xff00ffu) * g + ((q >> 8) & 0xff00ffu) * f) & 0xff00ff00u;
  return rb | ag;
}

// Bilinear samples of a picture, their centres kept within a box of texels
// (the part of the picture a quad shows, half a texel in), so a nine-slice
// piece never takes colour from the piece beside it. Positions are fixed
// point, 16 bits of fraction, so stepping along a row is exact integer
// arithmetic whatever pixel a span starts at.
struct Bilinear {
  static constexpr double kOne = 65536.0;
  const std::uint32_t* tex;
  const std::uint8_t* flat;
  int tw, th;
  std::int64_t u0, u1, v0, v1;                        // where sample centres may go
  std::int64_t uu0 = 0, uu1 = -1, uv0 = 0, uv1 = -1;  // where they are the uniform texel
  std::uint32_t uniformTexel = 0;
  bool HasUniform() const { return uu0 <= uu1 && uv0 <= uv1; }

  // Keeps in [lo, hi] the x with l <= r + d * x <= h.
  static void Narrow(std::int64_t r, std::int64_t d, std::int64_t l, std::int64_t h, std::int64_t& lo,
                     std::int64_t& hi) {
    if (d == 0) {
      if (r < l || r > h) hi = lo - 1;
      return;
    }
    if (d < 0) {  // r + d x = r + (-d)(-x): narrow -x instead
      std::int64_t a = -hi, b = -lo;
      Narrow(r, -d, l, h, a, b);
      lo = -b;
      hi = -a;
      return;
    }
    lo = std::max(lo, CeilDiv(l - r, d));
    hi = std::min(hi, FloorDiv(h - r, d));
  }
  static std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {  // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
  }
  static std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return -FloorDiv(-n, d); }
  Bilinear(const Source& src, double umin, double umax, double vmin, double vmax)
      : tex(Texels(*src.image)), flat(src.flat), tw(src.image->width()), th(src.image->height()) {
    auto range = [](double lo, double hi, int size, std::int64_t& a, std::int64_t& b) {
      lo = std::max(lo, 0.0) + 0.5;
      hi = std::min(hi, static_cast<double>(size)) - 0.5;
      if (hi < lo) lo = hi = std::clamp((lo + hi) * 0.5, 0.5, size - 0.5);
      a = std::llround(lo * kOne);
      b = std::llround(hi * kOne);
    };
    range(umin, umax, tw, u0, u1);
    range(vmin, vmax, th, v0, v1);
    // A sample is the uniform texel when its 2 x 2 texels are all inside the
    // uniform area: its lower-left texel from x0 to x1 - 2 (likewise for y).
    const UniformArea& ua = src.uniform;
    if (!ua.empty()) {
      const std::int64_t half = 32768, one = 65536;
      uu0 = std::max(u0, ua.x0 * one + half);
      uu1 = std::min(u1, (ua.x1 - 1) * one + half - 1);
      uv0 = std::max(v0, ua.y0 * one + half);
      uv1 = std::min(v1, (ua.y1 - 1) * one + half - 1);
      uniformTexel = ua.texel;
    }
  }
  // A texel position as fixed point (positions that are not numbers or far
  // outside clamp to the box).
  static std::int64_t Fixed(double t) {
    if (!(t > -1.0e9)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int64_t>(std::floor(std::min(t, 1.0e9) * kOne + 0.5));
  }
  /// True when every position from (u, v) on in `count` steps of (du, dv)
  /// is inside the box (the positions run in a straight line).
  bool Inside(std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int count) const {
    const std::int64_t ue = u + du * (count - 1), ve = v + dv * (count - 1);
    return std::min(u, ue) >= u0 && std::max(u, ue) <= u1 && std::min(v, ve) >= v0 && std::max(v, ve) <= v1;
  }
  /// Where along a row the samples are the picture's uniform texel: of the
  /// pixels [x0, x1) whose positions are (ru, rv) + x (du, dv), those in
  /// [*a, *b) (empty when none, or when the picture has no uniform area).
  void UniformRun(std::int64_t ru, std::int64_t rv, std::int64_t du, std::int64_t dv, int x0, int x1, int* a,
                  int* b) const {
    *a = *b = x0;
    if (!HasUniform() || x0 >= x1) return;
    std::int64_t lo = x0, hi = x1 - 1;
    Narrow(ru, du, uu0, uu1, lo, hi);
    Narrow(rv, dv, uv0, uv1, lo, hi);
    // Positions run in a straight line: both ends inside means all are.
    auto inside = [&](std::int64_t x) {
      const std::int64_t u = ru + du * x, v = rv + dv * x;
      return u >= uu0 && u <= uu1 && v >= uv0 && v <= uv1;
    };
    if (lo > hi || !inside(lo) || !inside(hi)) return;
    *a = static_cast<int>(lo);
    *b = static_cast<int>(hi + 1);
  }
  std::uint32_t At(std::int64_t u, std::int64_t v) const {
    return Unclamped(std::clamp(u, u0, u1), std::clamp(v, v0, v1));
  }
  std::uint32_t Unclamped(std::int64_t u, std::int64_t v) const {
    u -= 32768;  // to the corner of the texel at or left of the centre
    v -= 32768;
    const int x = static_cast<int>(u >> 16), y = static_cast<int>(v >> 16);
    const auto wx = static_cast<std::uint32_t>(u >> 8 & 255), wy = static_cast<std::uint32_t>(v >> 8 & 255);
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * tw + x;
    const std::uint32_t* r0 = tex + at;
    if (flat && flat[at]) return r0[0];
    const std::ptrdiff_t right = x + 1 < tw ? 1 : 0, down = y + 1 < th ? tw : 0;
    const std::uint32_t a = r0[0], b = r0[right], c = r0[down], d = r0[down + right];
    if (a == b && a == c && a == d) return a;
    return Lerp(Lerp(a, b, wx), Lerp(c, d, wx), wy);
  }
};

// Texture coordinates (in texels) as an affine function of the screen point,
// from three corners: u = u0 + dudx * x + dudy * y at a pixel centre.
struct UvPlane {
  double u0 = 0, dudx = 0, dudy = 0, v0 = 0, dvdx = 0, dvdy = 0;
  bool ok = false;
  UvPlane(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int tw, int th) {
    const double x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
    const double x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
    const double det = x1 * y2 - x2 * y1;
    if (!(std::fabs(det) > 1e-12)) return;
    auto plane = [&](double p0, double p1, double p2, double scale, double& at0, double& dx, double& dy) {
      const double d1 = (p1 - p0) * scale, d2 = (p2 - p0) * scale;
      dx = (d1 * y2 - d2 * y1) / det;
      dy = (d2 * x1 - d1 * x2) / det;
      at0 = p0 * scale - dx * a.position.x - dy * a.position.y;
    };
    plane(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x, tw, u0, dudx, dudy);
    plane(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y, th, v0, dvdx, dvdy);
    ok = std::isfinite(u0 + dudx + dudy + v0 + dvdx + dvdy);
  }
};

// Row-major index of the texel under each of four texture positions (in
// texels), clamped to the picture. Clamping before or after dropping the
// fraction picks the same texel.
inline I32x4 TexelIndex(F32x4 u, F32x4 v, int tw, int th) {
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  // max(x, 0) gives 0 for a position that is not a number.
  const __m128 cu = _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(u), zero), _mm_set1_ps(static_cast<float>(tw - 1)));
  const __m128 cv = _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), zero), _mm_set1_ps(static_cast<float>(th - 1)));
  const __m128i tx = _mm_cvttps_epi32(cu), ty = _mm_cvttps_epi32(cv);
  if (tw < 32768 && th < 32768) {
    // ty * tw + tx on 16-bit halves: one multiply-add.
    const __m128i pairs = _mm_or_si128(tx, _mm_slli_epi32(ty, 16));
    return reinterpret_cast<I32x4>(_mm_madd_epi16(pairs, _mm_set1_epi32(1 | (tw << 16))));
  }
  return reinterpret_cast<I32x4>(ty) * tw + reinterpret_cast<I32x4>(tx);
#else
  const F32x4 zero = {0, 0, 0, 0};
  const float fw = static_cast<float>(tw - 1), fh = static_cast<float>(th - 1);
  const F32x4 lastU = {fw, fw, fw, fw}, lastV = {fh, fh, fh, fh};
  u = u > zero ? u : zero;  // also 0 for a position that is not a number
  v = v > zero ? v : zero;
  u = u < lastU ? u : lastU;
  v = v < lastV ? v : lastV;
  return __builtin_convertvector(v, I32x4) * tw + __builtin_convertvector(u, I32x4);
#endif
}

// Where the sample for pixel i of a stretch of `dstSize` pixels over `srcSize`
// texels from `srcStart` falls: the lower texel and the weight (0..256) of
// the next, sample centres kept half a texel inside the source run.
struct Tap {
  int at;
  std::uint32_t weight;
};
inline Tap StretchTap(int i, int srcStart, int srcSize, int dstSize) {
  const double lo = srcStart + 0.5, hi = srcStart + srcSize - 0.5;
  const double c = std::clamp(srcStart + (i + 0.5) * srcSize / dstSize, lo, hi) - 0.5;
  const double f = std::floor(c);
  return Tap{static_cast<int>(f), static_cast<std::uint32_t>((c - f) * 256.0 + 0.5)};
}

// The columns d.x0..d.x1 of a picture stretched over `dst`, sampled
// bilinearly: each row's two source rows lerped once over the columns in
// use, then across. emit(y, texels, repeat) gets each row of `d`, `repeat`
// when it samples the very texels of the row above.
template <class Emit>
void StretchedRows(const Rect& d, const Image& img, const SDL_Rect& src, const Rect& dst, const std::uint32_t* rowKeys,
                   Emit&& emit) {
  const std::uint32_t* tex = Texels(img);
  const int tw = img.width(), th = img.height();
  const int dw = dst.x1 - dst.x0, dh = dst.y1 - dst.y0;
  const int n = d.x1 - d.x0;
  thread_local std::vector<Tap> cols;
  thread_local std::vector<std::uint32_t> mixed;
  cols.resize(static_cast<std::size_t>(n));
  int first = tw, last = 0;
  for (int x = 0; x < n; ++x) {
    Tap c = StretchTap(d.x0 - dst.x0 + x, src.x, src.w, dw);
    c.at = std::clamp(c.at, 0, tw - 1);
    cols[static_cast<std::size_t>(x)] = c;
    first = std::min(first, c.at);
    last = std::max(last, std::min(c.at + 1, tw - 1));
  }
  mixed.resize(static_cast<std::size_t>(last - first + 2));
  thread_local std::vector<std::uint32_t> across;
  across.resize(static_cast<std::size_t>(n));
  bool haveRow = false;
  std::int64_t lastKey = -1;
  Tap lastRow{-1, 0};
  for (int y = d.y0; y < d.y1; ++y) {
    const Tap r = StretchTap(y - dst.y0, src.y, src.h, dh);
    if (y > d.y0 && r.at == lastRow.at && r.weight == lastRow.weight) {
      emit(y, across.data(), true);
      continue;
    }
    lastRow = r;
    const int y0 = std::clamp(r.at, 0, th - 1), y1 = std::min(y0 + 1, th - 1);
    if (rowKeys) {
      // Both rows from one run of equal rows (the straight middle of a
      // tube): the same texels as the last row from that run.
      const std::int64_t key = rowKeys[y0] == rowKeys[y1] ? static_cast<std::int64_t>(rowKeys[y0]) : -1;
      if (key >= 0 && key == lastKey) {
        emit(y, across.data(), false);
        continue;
      }
      lastKey = key;
    }
    const std::uint32_t* r0 = tex + static_cast<std::ptrdiff_t>(y0) * tw;
    const std::uint32_t* r1 = tex + static_cast<std::ptrdiff_t>(y1) * tw;
    // Rows of a picture often repeat (the straight middle of a tube): a row
    // that mixes to the same texels as the last one needs no new pass across.
    bool same = haveRow;
    for (int sx = first; sx <= last; ++sx) {
      const std::uint32_t m = Lerp(r0[sx], r1[sx], r.weight);
      std::uint32_t& slot = mixed[static_cast<std::size_t>(sx - first)];
      same = same && slot == m;
      slot = m;
    }
    mixed[static_cast<std::size_t>(last - first + 1)] = mixed[static_cast<std::size_t>(last - first)];
    if (!same) {
      for (int x = 0; x < n; ++x) {
        const Tap& c = cols[static_cast<std::size_t>(x)];
        const std::uint32_t* m = &mixed[static_cast<std::size_t>(c.at - first)];
        across[static_cast<std::size_t>(x)] = Lerp(m[0], c.at + 1 < tw ? m[1] : m[0], c.weight);
      }
      haveRow = true;
    }
    emit(y, across.data(), false);
  }
}

}  // namespace
}  // namespace engine::raster
