// Picture copies for the rasterizer (Raster.h): upright pictures drawn at
// their size or stretched, nearest texel or smooth, and the cache of smooth
// stretches drawn again and again (a tube standing on the board).
#include "engine/media/Raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/media/RasterPixels.h"
#include "engine/media/RasterSampling.h"

namespace engine::raster {

namespace {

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

// The pixels of `d` in a smooth stretch of `src` over `dst` whose samples
// lie wholly in the picture's uniform area, so are its one texel. The taps
// only grow along a row and down a column, so those pixels make one
// rectangle.
Rect UniformPart(const Rect& d, const Image& img, const SDL_Rect& src, const Rect& dst, const UniformArea& uniform) {
  if (uniform.empty()) return Rect{};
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
  const auto [x0, x1] = within(d.x0, d.x1, uniform.x0, uniform.x1 - 2, img.width() - 1,
                               [&](int x) { return StretchTap(x - dst.x0, src.x, src.w, dw).at; });
  const auto [y0, y1] = within(d.y0, d.y1, uniform.y0, uniform.y1 - 2, img.height() - 1,
                               [&](int y) { return StretchTap(y - dst.y0, src.y, src.h, dh).at; });
  const Rect r{x0, y0, x1, y1};
  return r.x1 - r.x0 >= kShortestUniformRun ? r : Rect{};
}

// One row of a stretch: the texels shaded over the pixels, those of the
// uniform part [a, b) filled with its one shaded texel.
template <bool Opaque, class ShadeT>
void RowWithUniformPart(std::uint32_t* out, const std::uint32_t* texels, int n, int a, int b,
                        const UniformFill<Opaque>& uniform, const ShadeT& shade) {
  if (b <= a) return ShadeRow<Opaque>(out, texels, n, shade);
  ShadeRow<Opaque>(out, texels, a, shade);
  uniform(out + a, b - a);
  ShadeRow<Opaque>(out + b, texels + b, n - b, shade);
}

template <bool Opaque, class ShadeT>
void SmoothCopyRows(const Target& t, const Rect& d, const Source& tex, const SDL_Rect& src, const Rect& dst,
                    const ShadeT& shade) {
  const int n = d.x1 - d.x0;
  const Rect part = UniformPart(d, *tex.image, src, dst, tex.uniform);
  const UniformFill<Opaque> uniform(tex.uniform.texel, shade);
  StretchedRows(d, *tex.image, src, dst, tex.rowKeys, [&](int y, const std::uint32_t* texels, bool repeat) {
    std::uint32_t* out = Row(t, y) + d.x0;
    if (Opaque && repeat) {
      std::memcpy(out, out - t.stride, static_cast<std::size_t>(n) * 4);  // the row above holds the same pixels
    } else if (y >= part.y0 && y < part.y1) {
      RowWithUniformPart<Opaque>(out, texels, n, part.x0 - d.x0, part.x1 - d.x0, uniform, shade);
    } else {
      ShadeRow<Opaque>(out, texels, n, shade);
    }
  });
}

// The rows of `d` from a picture already stretched to the size of `dst`.
template <bool Opaque, class ShadeT>
void StretchedCopyRows(const Target& t, const Rect& d, const Source& tex, const SDL_Rect& src, const Rect& dst,
                       const Image& stretched, const ShadeT& shade) {
  const Rect part = UniformPart(d, *tex.image, src, dst, tex.uniform);
  const UniformFill<Opaque> uniform(tex.uniform.texel, shade);
  const std::uint32_t* in = Texels(stretched) + (d.x0 - dst.x0);
  const int n = d.x1 - d.x0;
  for (int y = d.y0; y < d.y1; ++y) {
    const std::uint32_t* texels = in + static_cast<std::ptrdiff_t>(y - dst.y0) * stretched.width();
    std::uint32_t* out = Row(t, y) + d.x0;
    if (y >= part.y0 && y < part.y1) {
      RowWithUniformPart<Opaque>(out, texels, n, part.x0 - d.x0, part.x1 - d.x0, uniform, shade);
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

const Image* Analysis::Stretched(const Image& img, const SDL_Rect& src, int w, int h) const {
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMostStretchedTexels) return nullptr;
  Stretches& c = *stretchCache_;
  auto same = [&](const StretchKey& k) {
    return k.src.x == src.x && k.src.y == src.y && k.src.w == src.w && k.src.h == src.h && k.w == w && k.h == h;
  };
  for (const Stretch& cached : c.cached) {
    if (same(cached.key)) return &cached.image;
  }
  const StretchKey key{src, w, h};
  if (std::none_of(c.asked.begin(), c.asked.end(), same)) {
    // Asked once: drawn directly, so a size that changes every frame costs nothing extra.
    if (c.asked.size() < kCachedStretches) {
      c.asked.push_back(key);
    } else {
      c.asked[c.nextAsked++ % kCachedStretches] = key;
    }
    return nullptr;
  }
  Stretch made{key, Image(w, h)};
  auto* out = reinterpret_cast<std::uint32_t*>(made.image.data());
  StretchedRows(Rect{0, 0, w, h}, img, src, Rect{0, 0, w, h}, rowKeys.data(),
                [&](int y, const std::uint32_t* texels, bool) {
                  std::memcpy(out + static_cast<std::ptrdiff_t>(y) * w, texels, static_cast<std::size_t>(w) * 4);
                });
  if (c.cached.size() < kCachedStretches) {
    c.cached.push_back(std::move(made));
    return &c.cached.back().image;
  }
  Stretch& slot = c.cached[c.nextCached++ % kCachedStretches];
  slot = std::move(made);
  return &slot.image;
}

void Copy(const Target& t, const Rect& clip, const Source& tex, const SDL_Rect& src, const Rect& dst, SDL_Color tint) {
  if (tint.a == 0 || !tex.image || tex.image->empty() || src.w <= 0 || src.h <= 0 || dst.empty()) return;
  const Rect d = Intersect(Intersect(dst, clip), t.bounds());
  if (d.empty()) return;
  if (t.bgra) return CopyAny<true>(t, d, tex, src, dst, tint);
  CopyAny<false>(t, d, tex, src, dst, tint);
}

}  // namespace engine::raster
