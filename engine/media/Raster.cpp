#include "engine/media/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Channel by channel p * k / 255, rounded.
inline std::uint32_t Modulate(std::uint32_t p, std::uint32_t k) {
  std::uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) out |= Div255(((p >> s) & 0xffu) * ((k >> s) & 0xffu)) << s;
  return out;
}

// Source over, straight alpha: colour = s * sa + d * (1 - sa), alpha = sa +
// da * (1 - sa), each rounded to the nearest level. Channel-order blind.
inline std::uint32_t Blend(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t sa = s >> 24, ia = 255 - sa;
  std::uint32_t out = 0;
  for (int k = 0; k < 24; k += 8) out |= Div255(((s >> k) & 0xffu) * sa + ((d >> k) & 0xffu) * ia) << k;
  return out | Div255(255 * sa + (d >> 24) * ia) << 24;
}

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
#else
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

std::uint32_t* Row(const Target& t, int y) { return t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride; }

const std::uint32_t* Texels(const Image& img) { return reinterpret_cast<const std::uint32_t*>(img.data()); }

bool White(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// Texels are gathered this many at a time before being shaded as a row.
constexpr int kChunk = 128;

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

// Calls span(y, x0, x1) for every row of pixels whose centres lie inside the
// convex polygon, within clip. Interior is on the left side of an edge
// pointing down (y grows downwards); pixel centres exactly on an edge go to
// the polygon that has it as a left (or top) edge.
template <class Span>
void Polygon(const Rect& clip, const Pt* p, int n, Span&& span) {
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const Pt& a = p[i];
    const Pt& b = p[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (!(std::fabs(area) > 1e-9)) return;  // no area (or not a number)
  const bool flip = area < 0;
  if (n < 3 || n > kMaxPolygonPoints) return;
  Edge edges[kMaxPolygonPoints];
  int ne = 0;
  double minx = p[0].x, maxx = p[0].x, miny = p[0].y, maxy = p[0].y;
  for (int i = 0; i < n; ++i) {
    Pt a = p[i], b = p[(i + 1) % n];
    if (flip) std::swap(a, b);
    minx = std::min(minx, p[i].x);
    maxx = std::max(maxx, p[i].x);
    miny = std::min(miny, p[i].y);
    maxy = std::max(maxy, p[i].y);
    if (a.y == b.y) continue;
    const Pt& lo = a.y < b.y ? a : b;
    const Pt& hi = a.y < b.y ? b : a;
    edges[ne++] = Edge{lo.x, lo.y, (hi.x - lo.x) / (hi.y - lo.y), b.y < a.y};
  }
  const int y0 = std::max(clip.y0, CentreEdge(miny)), y1 = std::min(clip.y1, CentreEdge(maxy));
  const int xl = std::max(clip.x0, CentreEdge(minx)), xr = std::min(clip.x1, CentreEdge(maxx));
  for (int y = y0; y < y1; ++y) {
    const double yc = y + 0.5;
    int l = xl, r = xr;
    for (int e = 0; e < ne; ++e) {
      const int x = CentreEdge(edges[e].ox + (yc - edges[e].oy) * edges[e].slope);
      if (edges[e].left) {
        l = std::max(l, x);
      } else {
        r = std::min(r, x);
      }
    }
    if (l < r) span(y, l, r);
  }
}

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

template <bool Bgra>
void TexturedPolygon(const Target& t, const Rect& clip, const Pt* p, int n, const UvPlane& uv, const Source& src,
                     SDL_Color color) {
  const std::uint32_t tint = Pack(t, color);
  if (White(color)) {
    const Shade<Bgra, false> shade(tint);
    if (src.opaque) return TexturedPolygon<true>(t, clip, p, n, uv, *src.image, shade);
    return TexturedPolygon<false>(t, clip, p, n, uv, *src.image, shade);
  }
  const Shade<Bgra, true> shade(tint);
  if (src.opaque && color.a == 255) return TexturedPolygon<true>(t, clip, p, n, uv, *src.image, shade);
  TexturedPolygon<false>(t, clip, p, n, uv, *src.image, shade);
}

void PlainPolygon(const Target& t, const Rect& clip, const Pt* p, int n, SDL_Color color) {
  if (color.a == 0) return;
  const std::uint32_t c = Pack(t, color);
  if (color.a == 255) {
    Polygon(clip, p, n, [&](int y, int x0, int x1) { FillRow(Row(t, y) + x0, x1 - x0, c); });
    return;
  }
  const ConstBlend blend(c);
  Polygon(clip, p, n, [&](int y, int x0, int x1) { blend(Row(t, y) + x0, x1 - x0); });
}

void AnyPolygon(const Target& t, const Rect& clip, const SDL_Vertex* v, const Pt* p, int n, const Source& src) {
  const SDL_Color color = v[0].color;
  if (!src.image || src.image->empty()) return PlainPolygon(t, clip, p, n, color);
  if (color.a == 0) return;
  const UvPlane uv(v[0], v[1], v[2], src.image->width(), src.image->height());
  if (!uv.ok) return;
  if (t.bgra) return TexturedPolygon<true>(t, clip, p, n, uv, src, color);
  TexturedPolygon<false>(t, clip, p, n, uv, src, color);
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

template <bool Bgra>
void CopyAny(const Target& t, const Rect& d, const Source& tex, const SDL_Rect& src, const Rect& dst, SDL_Color color) {
  const std::uint32_t tint = Pack(t, color);
  const Image& img = *tex.image;
  if (White(color)) {
    const Shade<Bgra, false> shade(tint);
    if (tex.opaque) return CopyRows<true>(t, d, img, src, dst, shade);
    return CopyRows<false>(t, d, img, src, dst, shade);
  }
  const Shade<Bgra, true> shade(tint);
  if (tex.opaque && color.a == 255) return CopyRows<true>(t, d, img, src, dst, shade);
  CopyRows<false>(t, d, img, src, dst, shade);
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

void Quad(const Target& t, const Rect& clip, const SDL_Vertex v[4], const Source& tex) {
  const Rect c = Intersect(clip, t.bounds());
  if (c.empty()) return;
  Pt p[4];
  for (int i = 0; i < 4; ++i) p[i] = Pt{v[i].position.x, v[i].position.y};
  const int reflex = ReflexCorner(p);
  if (reflex < 0) return AnyPolygon(t, c, v, p, 4, tex);
  // Not convex: two triangles either side of the diagonal from the corner
  // that turns the other way (they share it, so no pixel is drawn twice).
  const int a = reflex % 2;  // diagonal a - a + 2
  const SDL_Vertex first[3] = {v[a], v[a + 1], v[(a + 2) % 4]}, second[3] = {v[a], v[(a + 2) % 4], v[(a + 3) % 4]};
  const Pt p1[3] = {p[a], p[a + 1], p[(a + 2) % 4]}, p2[3] = {p[a], p[(a + 2) % 4], p[(a + 3) % 4]};
  AnyPolygon(t, c, first, p1, 3, tex);
  AnyPolygon(t, c, second, p2, 3, tex);
}

void ConvexPolygon(const Target& t, const Rect& clip, const SDL_FPoint* p, int n, SDL_Color c) {
  if (n < 3 || n > kMaxPolygonPoints) return;
  const Rect r = Intersect(clip, t.bounds());
  if (r.empty()) return;
  Pt pts[kMaxPolygonPoints];
  for (int i = 0; i < n; ++i) pts[i] = Pt{p[i].x, p[i].y};
  PlainPolygon(t, r, pts, n, c);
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
