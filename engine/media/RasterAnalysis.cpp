// What the rasterizer learns of a picture before drawing it often (Raster.h):
// whether it is opaque, its runs of equal rows, which texels equal their
// neighbours, its uniform region, and its transposed copy.
#include "engine/media/Raster.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/media/RasterPixels.h"

namespace engine::raster {

const Transposed& Analysis::Transpose(const Image& img) const {
  std::call_once(transposedOnce_->flag, [&] {
    auto t = std::make_unique<Transposed>();
    const int w = img.width(), h = img.height();
    t->image = Image(h, w);
    const std::uint32_t* in = Texels(img);
    auto* out = reinterpret_cast<std::uint32_t*>(t->image.data());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out[static_cast<std::ptrdiff_t>(x) * h + y] = in[static_cast<std::ptrdiff_t>(y) * w + x];
    t->flat = Analyse(t->image).flat;
    transposedOnce_->value = std::move(t);
  });
  return *transposedOnce_->value;
}

// The rectangle of texels equal to the middle one, grown from the middle a
// row or column at a time while the new line is all that texel. Not the
// largest such rectangle in every picture, but the whole uniform inside of the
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
    a.rowKeys[static_cast<std::size_t>(y)] =
        same ? a.rowKeys[static_cast<std::size_t>(y) - 1] : static_cast<std::uint32_t>(y);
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

}  // namespace engine::raster
