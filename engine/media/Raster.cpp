#include "engine/media/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {

namespace {

inline std::uint32_t Div255(std::uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// Rows of pixels are worked on four at a time: SSE2 on x86-64 (two pixels a
// register, each channel widened to 16 bits), the compiler's vector types
// elsewhere (NEON on phones). Both do the same integer arithmetic as the
// one-pixel forms, so a row gives the same bytes however it is split.
using U32x4 = std::uint32_t __attribute__((vector_size(16)));
using F32x4 = float __attribute__((vector_size(16)));
using I32x4 = std::int32_t __attribute__((vector_size(16)));

inline U32x4 Load(const std::uint32_t* p) {
  U32x4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(std::uint32_t* p, U32x4 v) { std::memcpy(p, &v, sizeof v); }
// Every channel of a pixel set to its alpha.
inline U32x4 AlphaEverywhere(U32x4 p) {
  U32x4 a = p >> 24;
  a |= a << 8;
  return a | a << 16;
}

// RGBA texel <-> BGRA pixel.
inline std::uint32_t SwapRB(std::uint32_t p) {
  return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
}
inline U32x4 SwapRB(U32x4 p) { return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16); }

#if defined(__SSE2__)
// Two pixels as eight 16-bit channels.
inline __m128i Div255(__m128i v) {
  v = _mm_add_epi16(v, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}
inline __m128i Blend2(__m128i s, __m128i d) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);  // each pixel's alpha
  const __m128i s1 = _mm_or_si128(s, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));  // alpha weighs 255 * sa
  const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return Div255(_mm_add_epi16(_mm_mullo_epi16(s1, a), _mm_mullo_epi16(d, ia)));
}
inline __m128i Lo(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i Hi(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
inline U32x4 Vec(__m128i v) { return reinterpret_cast<U32x4>(v); }
inline __m128i Sse(U32x4 v) { return reinterpret_cast<__m128i>(v); }
// One pixel's four channels, widened.
inline __m128i Wide(std::uint32_t p) { return Lo(_mm_cvtsi32_si128(static_cast<int>(p))); }
inline std::uint32_t Narrow1(__m128i v) {
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}
#endif

// Channel by channel p * k / 255, rounded. (The one-pixel forms below use
// the two-pixel registers where there are some: the same sums, fewer steps.)
inline std::uint32_t Modulate(std::uint32_t p, std::uint32_t k) {
#if defined(__SSE2__)
  return Narrow1(Div255(_mm_mullo_epi16(Wide(p), Wide(k))));
#else
  std::uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) out |= Div255(((p >> s) & 0xffu) * ((k >> s) & 0xffu)) << s;
  return out;
#endif
}

// Source over, straight alpha: colour = s * sa + d * (1 - sa), alpha = sa +
// da * (1 - sa), each rounded to the nearest level. Channel-order blind.
inline std::uint32_t Blend(std::uint32_t s, std::uint32_t d) {
#if defined(__SSE2__)
  return Narrow1(Blend2(Wide(s), Wide(d)));
#else
  const std::uint32_t sa = s >> 24, ia = 255 - sa;
  std::uint32_t out = 0;
  for (int k = 0; k < 24; k += 8) out |= Div255(((s >> k) & 0xffu) * sa + ((d >> k) & 0xffu) * ia) << k;
  return out | Div255(255 * sa + (d >> 24) * ia) << 24;
#endif
}

#if !defined(__SSE2__)
// Four pixels as sixteen 16-bit channels. These helpers never leave this
// file, so how a 32-byte vector would be passed between libraries does not
// matter.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x16 = std::uint16_t __attribute__((vector_size(32)));
inline U16x16 Widen(U32x4 v) { return __builtin_convertvector(reinterpret_cast<U8x16&>(v), U16x16); }
inline U32x4 Narrow(U16x16 v) {
  const U8x16 b = __builtin_convertvector(v, U8x16);
  return reinterpret_cast<const U32x4&>(b);
}
// round(v / 255) in every lane (each at most 255 * 255).
inline U16x16 Div255(U16x16 v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}
inline U32x4 Blend(U32x4 s, U32x4 d) {
  const U16x16 a = Widen(AlphaEverywhere(s));
  const U16x16 s1 = Widen(s | 0xff000000u);  // the alpha lane weighs 255 * sa
  return Narrow(Div255(s1 * a + Widen(d) * (255 - a)));
}
#endif

// What a row of texels becomes before it meets the target: red and blue
// swapped for a BGRA target, multiplied by the tint (in the target's order).
template <bool Bgra, bool Tinted>
struct Shade {
  std::uint32_t tint;
#if defined(__SSE2__)
  __m128i tint16;  // two pixels' worth
  explicit Shade(std::uint32_t k) : tint(k), tint16(Lo(_mm_set1_epi32(static_cast<int>(k)))) {}
#else
  U16x16 tintWide;
  explicit Shade(std::uint32_t k) : tint(k), tintWide(Widen(U32x4{k, k, k, k})) {}
#endif
  std::uint32_t operator()(std::uint32_t p) const {
    if constexpr (Bgra) p = SwapRB(p);
    if constexpr (Tinted) p = Modulate(p, tint);
    return p;
  }
  U32x4 operator()(U32x4 p) const {
    if constexpr (Bgra) p = SwapRB(p);
#if defined(__SSE2__)
    if constexpr (Tinted) {
      const __m128i P = Sse(p);
      p = Vec(_mm_packus_epi16(Div255(_mm_mullo_epi16(Lo(P), tint16)), Div255(_mm_mullo_epi16(Hi(P), tint16))));
    }
#else
    if constexpr (Tinted) p = Narrow(Div255(Widen(p) * tintWide));
#endif
    return p;
  }
  // Four texels shaded and blended over four pixels.
  U32x4 Over(U32x4 p, U32x4 d) const {
#if defined(__SSE2__)
    if constexpr (Bgra) p = SwapRB(p);
    const __m128i P = Sse(p), D = Sse(d);
    __m128i lo = Lo(P), hi = Hi(P);
    if constexpr (Tinted) {
      lo = Div255(_mm_mullo_epi16(lo, tint16));
      hi = Div255(_mm_mullo_epi16(hi, tint16));
    }
    return Vec(_mm_packus_epi16(Blend2(lo, Lo(D)), Blend2(hi, Hi(D))));
#else
    return Blend((*this)(p), d);
#endif
  }
};

// All four pixels fully transparent.
inline bool Clear4(U32x4 p) {
#if defined(__SSE2__)
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(Sse(p), 24), _mm_setzero_si128())) == 0xffff;
#else
  const U32x4 a = p >> 24;
  return (a[0] | a[1] | a[2] | a[3]) == 0;
#endif
}

// out[i] = shade(in[i]), over what is there unless the result is known opaque.
template <bool Opaque, class ShadeT>
void ShadeRow(std::uint32_t* out, const std::uint32_t* in, int n, const ShadeT& shade) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const U32x4 p = Load(in + i);
    if constexpr (Opaque) {
      Store(out + i, shade(p));
    } else if (!Clear4(p)) {  // four clear texels leave the pixels as they are
      Store(out + i, shade.Over(p, Load(out + i)));
    }
  }
  for (; i < n; ++i) {
    const std::uint32_t s = shade(in[i]);
    out[i] = Opaque ? s : Blend(s, out[i]);
  }
}

// One translucent colour over a row: s * sa (and 255 * sa for alpha) worked out once.
struct ConstBlend {
  std::uint32_t c;
#if defined(__SSE2__)
  __m128i pre16, ia16;
#else
  U16x16 pre, ia;
#endif
  explicit ConstBlend(std::uint32_t s) : c(s) {
    const U32x4 v = {s, s, s, s};
#if defined(__SSE2__)
    const __m128i a16 = Lo(Sse(AlphaEverywhere(v)));
    pre16 = _mm_mullo_epi16(Lo(Sse(v | 0xff000000u)), a16);
    ia16 = _mm_sub_epi16(_mm_set1_epi16(255), a16);
#else
    const U16x16 a = Widen(AlphaEverywhere(v));
    pre = Widen(v | 0xff000000u) * a;
    ia = 255 - a;
#endif
  }
  void operator()(std::uint32_t* out, int n) const {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
#if defined(__SSE2__)
      const __m128i D = Sse(Load(out + i));
      const __m128i lo = Div255(_mm_add_epi16(pre16, _mm_mullo_epi16(Lo(D), ia16)));
      const __m128i hi = Div255(_mm_add_epi16(pre16, _mm_mullo_epi16(Hi(D), ia16)));
      Store(out + i, Vec(_mm_packus_epi16(lo, hi)));
#else
      Store(out + i, Narrow(Div255(pre + Widen(Load(out + i)) * ia)));
#endif
    }
    for (; i < n; ++i) out[i] = Blend(c, out[i]);
  }
};

void FillRow(std::uint32_t* out, int n, std::uint32_t c) {
  const U32x4 v = {c, c, c, c};
  int i = 0;
  for (; i + 4 <= n; i += 4) Store(out + i, v);
  for (; i < n; ++i) out[i] = c;
}

// A run of pixels that all get one texel, shaded: stored where the result is
// opaque, blended otherwise, left alone for a clear texel (as ShadeRow does).
template <bool Opaque>
struct EvenFill {
  std::uint32_t shaded;
  ConstBlend over;
  bool clear;
  template <class ShadeT>
  EvenFill(std::uint32_t texel, const ShadeT& shade)
      : shaded(shade(texel)), over(shaded), clear(texel >> 24 == 0) {}
  void operator()(std::uint32_t* out, int n) const {
    if (Opaque) {
      FillRow(out, n, shaded);
    } else if (!clear) {
      over(out, n);
    }
  }
};

std::uint32_t* Row(const Target& t, int y) { return t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride; }

const std::uint32_t* Texels(const Image& img) { return reinterpret_cast<const std::uint32_t*>(img.data()); }

bool White(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// Texels are gathered this many at a time before being shaded as a row.
constexpr int kChunk = 128;
// Fewer pixels than this of one texel are sampled like the rest of their row.
constexpr int kShortestEvenRun = 8;

// Whole-pixel edge at or after v - 0.5 (the first pixel whose centre is at or
// right of v), kept well inside the int range.
int CentreEdge(double v) { return static_cast<int>(std::ceil(std::clamp(v, -1.0e7, 1.0e7) - 0.5)); }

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
int FloorInt(double v) {
  v = std::clamp(v, -1.0e7, 1.0e7);
  const int i = static_cast<int>(v);
  return i - (v < i);
}
int CeilInt(double v) {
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
// fringe(y, x, coverage 1..255) the pixels partly covered, and
// evenRun(y, x0, x1, coverage), when given, the runs along a level edge that
// all share one coverage (else they go to fringe pixel by pixel).
template <class Span, class Fringe, class EvenRun = std::nullptr_t>
void SmoothPolygon(const Rect& clip, const Pt* p, int n, unsigned soft, Span&& span, Fringe&& fringe,
                   EvenRun&& evenRun = nullptr) {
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
      if (c > 0) fringe(y, x, static_cast<std::uint32_t>(c));
    };
    if constexpr (!std::is_same_v<std::decay_t<EvenRun>, std::nullptr_t>) {
      // Between the sloped edges' fringes every pixel's coverage is the level edges'.
      if (!inner && levelOnly && il < ir) {
        for (int x = l; x < il; ++x) edgePixel(x);
        const int c = toCoverage(std::min(levelCover, 1.0));
        if (c > 0) evenRun(y, il, ir, static_cast<std::uint32_t>(c));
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

// The pixel with its alpha scaled by coverage (1..255).
inline std::uint32_t Covered(std::uint32_t p, std::uint32_t coverage) {
  return (p & 0x00ffffffu) | Div255((p >> 24) * coverage) << 24;
}

// ---- smooth sampling ----

// Texels lerped channel by channel, two channels a step; f in 0..256. Texels
// are straight alpha: our pictures keep their colour in clear texels (white
// shapes, white text), so no dark fringe comes in from them.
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
  std::int64_t u0, u1, v0, v1;  // where sample centres may go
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
  std::uint32_t At(std::int64_t u, std::int64_t v) const { return Unclamped(std::clamp(u, u0, u1), std::clamp(v, v0, v1)); }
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

// -1 for a convex quad, else a corner where it turns the other way.
int ReflexCorner(const Pt* p) {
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
  const EvenFill<Opaque> even(sample.uniformTexel, shade);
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
        if (b - a < kShortestEvenRun) return sampled(x0, x1);
        sampled(x0, a);
        even(row + a, b - a);
        sampled(b, x1);
      },
      [&, fringeY = -1, ru = std::int64_t{0}, rv = std::int64_t{0}](int y, int x, std::uint32_t coverage) mutable {
        if (y != fringeY) rowStart(fringeY = y, ru, rv);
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
  auto fringe = [&](int y, int x, std::uint32_t coverage) {
    std::uint32_t& out = Row(t, y)[x];
    out = Blend(Covered(c, coverage), out);
  };
  auto evenRun = [&](int y, int x0, int x1, std::uint32_t coverage) {
    ConstBlend(Covered(c, coverage))(Row(t, y) + x0, x1 - x0);
  };
  if (color.a == 255) {
    auto fill = [&](int y, int x0, int x1) { FillRow(Row(t, y) + x0, x1 - x0, c); };
    if (soft) return SmoothPolygon(clip, p, n, soft, fill, fringe, evenRun);
    return Polygon(clip, p, n, fill);
  }
  const ConstBlend blend(c);
  auto fill = [&](int y, int x0, int x1) { blend(Row(t, y) + x0, x1 - x0); };
  if (soft) return SmoothPolygon(clip, p, n, soft, fill, fringe, evenRun);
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

// Texel row or column for each pixel of a stretched copy: the texel under
// the pixel centre, counted from the copy's own corner (not the clip's).
inline int Nearest(int i, int srcSize, int dstSize) {
  return static_cast<int>((2LL * i + 1) * srcSize / (2LL * dstSize));
}

template <bool Opaque, class ShadeT>
void CopyRows(const Target& t, const Rect& d, const Image& img, const SDL_Rect& src, const Rect& dst,
              const ShadeT& shade) {
  const std::uint32_t* tex = Texels(img);
  const int tw = img.width(), th = img.height();
  const int dw = dst.x1 - dst.x0, dh = dst.y1 - dst.y0;
  const bool unscaledX = src.w == dw && src.x >= 0 && src.x + src.w <= tw;
  thread_local std::vector<int> cols;
  if (!unscaledX) {
    cols.resize(static_cast<std::size_t>(d.x1 - d.x0));
    for (int x = d.x0; x < d.x1; ++x)
      cols[static_cast<std::size_t>(x - d.x0)] = std::clamp(src.x + Nearest(x - dst.x0, src.w, dw), 0, tw - 1);
  }
  const int* col = cols.data();
  const int n = d.x1 - d.x0;
  int lastTy = -1;
  for (int y = d.y0; y < d.y1; ++y) {
    const int ty = std::clamp(src.y + Nearest(y - dst.y0, src.h, dh), 0, th - 1);
    const std::uint32_t* in = tex + static_cast<std::ptrdiff_t>(ty) * tw;
    std::uint32_t* out = Row(t, y) + d.x0;
    if (Opaque && ty == lastTy) {
      // Stretched down the screen: the row above holds the same pixels.
      std::memcpy(out, out - t.stride, static_cast<std::size_t>(n) * 4);
      continue;
    }
    lastTy = ty;
    if (unscaledX) {
      ShadeRow<Opaque>(out, in + src.x + (d.x0 - dst.x0), n, shade);
      continue;
    }
    std::uint32_t texels[kChunk];
    for (int from = 0; from < n; from += kChunk) {
      const int count = std::min(kChunk, n - from);
      for (int i = 0; i < count; ++i) texels[i] = in[col[from + i]];
      ShadeRow<Opaque>(out + from, texels, count, shade);
    }
  }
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

// The pixels of `d` in a smooth stretch of `src` over `dst` whose samples
// lie wholly in the picture's uniform area, so are its one texel. The taps
// only grow along a row and down a column, so those pixels make one
// rectangle.
Rect EvenPart(const Rect& d, const Image& img, const SDL_Rect& src, const Rect& dst, const UniformArea& even) {
  if (even.empty()) return Rect{};
  // The pixels from `from` to `to` whose lower texel is in [lo, hi]: the
  // taps never go down, so two searches find them.
  auto within = [](int from, int to, int lo, int hi, int last, auto&& tap) {
    auto first = [&](auto&& beyond) {  // the first pixel whose texel is beyond, or `to`
      int left = from, right = to;
      while (left < right) {
        const int mid = left + (right - left) / 2;
        if (beyond(std::clamp(tap(mid), 0, last))) {
          right = mid;
        } else {
          left = mid + 1;
        }
      }
      return left;
    };
    const int a = first([&](int texel) { return texel >= lo; });
    const int b = first([&](int texel) { return texel > hi; });
    return std::pair{a, std::max(a, b)};
  };
  const int dw = dst.x1 - dst.x0, dh = dst.y1 - dst.y0;
  const auto [x0, x1] = within(d.x0, d.x1, even.x0, even.x1 - 2, img.width() - 1,
                               [&](int x) { return StretchTap(x - dst.x0, src.x, src.w, dw).at; });
  const auto [y0, y1] = within(d.y0, d.y1, even.y0, even.y1 - 2, img.height() - 1,
                               [&](int y) { return StretchTap(y - dst.y0, src.y, src.h, dh).at; });
  const Rect r{x0, y0, x1, y1};
  return r.x1 - r.x0 >= kShortestEvenRun ? r : Rect{};
}

// One row of a stretch: the texels shaded over the pixels, those of the
// even part [a, b) filled with its one shaded texel.
template <bool Opaque, class ShadeT>
void EvenRow(std::uint32_t* out, const std::uint32_t* texels, int n, int a, int b, const EvenFill<Opaque>& even,
             const ShadeT& shade) {
  if (b <= a) return ShadeRow<Opaque>(out, texels, n, shade);
  ShadeRow<Opaque>(out, texels, a, shade);
  even(out + a, b - a);
  ShadeRow<Opaque>(out + b, texels + b, n - b, shade);
}

template <bool Opaque, class ShadeT>
void SmoothCopyRows(const Target& t, const Rect& d, const Source& tex, const SDL_Rect& src, const Rect& dst,
                    const ShadeT& shade) {
  const int n = d.x1 - d.x0;
  const Rect part = EvenPart(d, *tex.image, src, dst, tex.uniform);
  const EvenFill<Opaque> even(tex.uniform.texel, shade);
  StretchedRows(d, *tex.image, src, dst, tex.rowKeys, [&](int y, const std::uint32_t* texels, bool repeat) {
    std::uint32_t* out = Row(t, y) + d.x0;
    if (Opaque && repeat) {
      std::memcpy(out, out - t.stride, static_cast<std::size_t>(n) * 4);  // the row above holds the same pixels
    } else if (y >= part.y0 && y < part.y1) {
      EvenRow<Opaque>(out, texels, n, part.x0 - d.x0, part.x1 - d.x0, even, shade);
    } else {
      ShadeRow<Opaque>(out, texels, n, shade);
    }
  });
}

// The rows of `d` from a picture already stretched to the size of `dst`.
template <bool Opaque, class ShadeT>
void StretchedCopyRows(const Target& t, const Rect& d, const Source& tex, const SDL_Rect& src, const Rect& dst,
                       const Image& stretched, const ShadeT& shade) {
  const Rect part = EvenPart(d, *tex.image, src, dst, tex.uniform);
  const EvenFill<Opaque> even(tex.uniform.texel, shade);
  const std::uint32_t* in = Texels(stretched) + (d.x0 - dst.x0);
  const int n = d.x1 - d.x0;
  for (int y = d.y0; y < d.y1; ++y) {
    const std::uint32_t* texels = in + static_cast<std::ptrdiff_t>(y - dst.y0) * stretched.width();
    std::uint32_t* out = Row(t, y) + d.x0;
    if (y >= part.y0 && y < part.y1) {
      EvenRow<Opaque>(out, texels, n, part.x0 - d.x0, part.x1 - d.x0, even, shade);
    } else {
      ShadeRow<Opaque>(out, texels, n, shade);
    }
  }
}



template <bool Bgra>
void CopyAny(const Target& t, const Rect& d, const Source& tex, const SDL_Rect& src, const Rect& dst, SDL_Color color) {
  const std::uint32_t tint = Pack(t, color);
  const Image& img = *tex.image;
  const bool stretched = src.w != dst.x1 - dst.x0 || src.h != dst.y1 - dst.y0;
  const bool smooth = t.smooth && stretched;
  const bool opaque = tex.opaque && color.a == 255;
  const Image* stretchedAlready =
      smooth && tex.analysis ? tex.analysis->Stretched(img, src, dst.x1 - dst.x0, dst.y1 - dst.y0) : nullptr;
  auto draw = [&](const auto& shade) {
    if (stretchedAlready) {
      if (opaque) return StretchedCopyRows<true>(t, d, tex, src, dst, *stretchedAlready, shade);
      return StretchedCopyRows<false>(t, d, tex, src, dst, *stretchedAlready, shade);
    }
    if (smooth) {
      if (opaque) return SmoothCopyRows<true>(t, d, tex, src, dst, shade);
      return SmoothCopyRows<false>(t, d, tex, src, dst, shade);
    }
    if (opaque) return CopyRows<true>(t, d, img, src, dst, shade);
    CopyRows<false>(t, d, img, src, dst, shade);
  };
  if (White(color)) return draw(Shade<Bgra, false>(tint));
  draw(Shade<Bgra, true>(tint));
}

}  // namespace

const Transposed& Analysis::Transpose(const Image& img) const {
  std::call_once(transposedOnce_->flag, [&] {
    auto t = std::make_unique<Transposed>();
    const int w = img.width(), h = img.height();
    t->image = Image(h, w);
    const std::uint32_t* in = Texels(img);
    auto* out = reinterpret_cast<std::uint32_t*>(t->image.data());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out[static_cast<std::ptrdiff_t>(x) * h + y] = in[static_cast<std::ptrdiff_t>(y) * w + x];
    t->flat = Analyse(t->image).flat;
    transposedOnce_->value = std::move(t);
  });
  return *transposedOnce_->value;
}

const Image* Analysis::Stretched(const Image& img, const SDL_Rect& src, int w, int h) const {
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMostStretchedTexels) return nullptr;
  Stretches& c = *stretches_;
  auto same = [&](const StretchKey& k) {
    return k.src.x == src.x && k.src.y == src.y && k.src.w == src.w && k.src.h == src.h && k.w == w && k.h == h;
  };
  for (const Stretch& kept : c.kept) {
    if (same(kept.key)) return &kept.image;
  }
  const StretchKey key{src, w, h};
  if (std::none_of(c.asked.begin(), c.asked.end(), same)) {
    // Asked once: drawn directly, so a size that changes every frame costs nothing extra.
    if (c.asked.size() < kKeptStretches) {
      c.asked.push_back(key);
    } else {
      c.asked[c.nextAsked++ % kKeptStretches] = key;
    }
    return nullptr;
  }
  Stretch made{key, Image(w, h)};
  auto* out = reinterpret_cast<std::uint32_t*>(made.image.data());
  StretchedRows(Rect{0, 0, w, h}, img, src, Rect{0, 0, w, h}, rowKeys.data(),
                [&](int y, const std::uint32_t* texels, bool) {
                  std::memcpy(out + static_cast<std::ptrdiff_t>(y) * w, texels, static_cast<std::size_t>(w) * 4);
                });
  if (c.kept.size() < kKeptStretches) {
    c.kept.push_back(std::move(made));
    return &c.kept.back().image;
  }
  Stretch& slot = c.kept[c.nextKept++ % kKeptStretches];
  slot = std::move(made);
  return &slot.image;
}

// The rectangle of texels equal to the middle one, grown from the middle a
// row or column at a time while the new line is all that texel. Not the
// largest such rectangle in every picture, but the whole even inside of the
// shapes we draw (a glass, a panel).
UniformArea FindUniformArea(const Image& img) {
  const int w = img.width(), h = img.height();
  if (w < 2 || h < 2) return UniformArea{};
  const std::uint32_t* p = Texels(img);
  auto at = [&](int x, int y) { return p[static_cast<std::ptrdiff_t>(y) * w + x]; };
  UniformArea u{w / 2, h / 2, w / 2 + 1, h / 2 + 1, at(w / 2, h / 2)};
  auto column = [&](int x) {
    for (int y = u.y0; y < u.y1; ++y)
      if (at(x, y) != u.texel) return false;
    return true;
  };
  auto row = [&](int y) {
    for (int x = u.x0; x < u.x1; ++x)
      if (at(x, y) != u.texel) return false;
    return true;
  };
  for (bool grew = true; grew;) {
    grew = false;
    if (u.x0 > 0 && column(u.x0 - 1)) {
      --u.x0;
      grew = true;
    }
    if (u.x1 < w && column(u.x1)) {
      ++u.x1;
      grew = true;
    }
    if (u.y0 > 0 && row(u.y0 - 1)) {
      --u.y0;
      grew = true;
    }
    if (u.y1 < h && row(u.y1)) {
      ++u.y1;
      grew = true;
    }
  }
  return u;
}

Analysis Analyse(const Image& img) {
  Analysis a;
  a.uniform = FindUniformArea(img);
  const int w = img.width(), h = img.height();
  const std::uint32_t* p = Texels(img);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) && a.opaque; ++i) {
    a.opaque = p[i] >> 24 == 255;
  }
  a.rowKeys.resize(static_cast<std::size_t>(h));
  a.flat.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = p + static_cast<std::ptrdiff_t>(y) * w;
    const bool same = y > 0 && std::memcmp(row, row - w, static_cast<std::size_t>(w) * 4) == 0;
    a.rowKeys[static_cast<std::size_t>(y)] = same ? a.rowKeys[static_cast<std::size_t>(y) - 1] : static_cast<std::uint32_t>(y);
    const std::ptrdiff_t down = y + 1 < h ? w : 0;
    for (int x = 0; x < w; ++x) {
      const std::ptrdiff_t right = x + 1 < w ? 1 : 0;
      const std::uint32_t c = row[x];
      a.flat[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          row[x + right] == c && row[x + down] == c && row[x + down + right] == c;
    }
  }
  return a;
}

Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Overlap(const Rect& a, const Rect& b) { return !Intersect(a, b).empty(); }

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

void Copy(const Target& t, const Rect& clip, const Source& tex, const SDL_Rect& src, const Rect& dst, SDL_Color tint) {
  if (tint.a == 0 || !tex.image || tex.image->empty() || src.w <= 0 || src.h <= 0 || dst.empty()) return;
  const Rect d = Intersect(Intersect(dst, clip), t.bounds());
  if (d.empty()) return;
  if (t.bgra) return CopyAny<true>(t, d, tex, src, dst, tint);
  CopyAny<false>(t, d, tex, src, dst, tint);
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
