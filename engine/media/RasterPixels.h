#pragma once
// The rasterizer's pixel work (internal to Raster*.cpp): packed pixels and
// texels, their blending (source over, straight alpha) and tinting, rows of
// them four at a time, and the coverage of an anti-aliased edge applied to
// a pixel.
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/media/Image.h"
#include "engine/media/Raster.h"

namespace engine::raster {
namespace {  // each drawing file gets its own copy, inlined as it sees fit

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
inline void Store(std::uint32_t* p, U32x4 v) {
  std::memcpy(p, &v, sizeof v);
}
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
inline U32x4 SwapRB(U32x4 p) {
  return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
}

#if defined(__SSE2__)
// Two pixels as eight 16-bit channels.
inline __m128i Div255(__m128i v) {
  v = _mm_add_epi16(v, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}
inline __m128i Blend2(__m128i s, __m128i d) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);      // each pixel's alpha
  const __m128i s1 = _mm_or_si128(s, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));  // alpha weighs 255 * sa
  const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return Div255(_mm_add_epi16(_mm_mullo_epi16(s1, a), _mm_mullo_epi16(d, ia)));
}
inline __m128i Lo(__m128i v) {
  return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}
inline __m128i Hi(__m128i v) {
  return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}
inline U32x4 Vec(__m128i v) {
  return reinterpret_cast<U32x4>(v);
}
inline __m128i Sse(U32x4 v) {
  return reinterpret_cast<__m128i>(v);
}
// One pixel's four channels, widened.
inline __m128i Wide(std::uint32_t p) {
  return Lo(_mm_cvtsi32_si128(static_cast<int>(p)));
}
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
inline U16x16 Widen(U32x4 v) {
  return __builtin_convertvector(reinterpret_cast<U8x16&>(v), U16x16);
}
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

inline void FillRow(std::uint32_t* out, int n, std::uint32_t c) {
  const U32x4 v = {c, c, c, c};
  int i = 0;
  for (; i + 4 <= n; i += 4) Store(out + i, v);
  for (; i < n; ++i) out[i] = c;
}

// A run of pixels that all get one texel, shaded: stored where the result is
// opaque, blended otherwise, left alone for a clear texel (as ShadeRow does).
template <bool Opaque>
struct UniformFill {
  std::uint32_t shaded;
  ConstBlend over;
  bool clear;
  template <class ShadeT>
  UniformFill(std::uint32_t texel, const ShadeT& shade) : shaded(shade(texel)), over(shaded), clear(texel >> 24 == 0) {}
  void operator()(std::uint32_t* out, int n) const {
    if (Opaque) {
      FillRow(out, n, shaded);
    } else if (!clear) {
      over(out, n);
    }
  }
};

inline std::uint32_t* Row(const Target& t, int y) {
  return t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride;
}

inline const std::uint32_t* Texels(const Image& img) {
  return reinterpret_cast<const std::uint32_t*>(img.data());
}

inline bool White(SDL_Color c) {
  return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

// Texels are gathered this many at a time before being shaded as a row.
constexpr int kChunk = 128;
// Fewer pixels than this of one texel are sampled like the rest of their row.
constexpr int kShortestUniformRun = 8;

// The pixel with its alpha scaled by coverage (1..255).
inline std::uint32_t Covered(std::uint32_t p, std::uint32_t coverage) {
  return (p & 0x00ffffffu) | Div255((p >> 24) * coverage) << 24;
}

}  // namespace
}  // namespace engine::raster
