/*
 * Keeps a picture of a frame's first pieces together with their digests, the clear colour and the
 * target's format. Check tells whether it still matches, and Start begins a new one. Missing names
 * the areas the caller must draw into Pixels before CopyTo takes them from there.
 */
#include "engine/media/Underlay.h"

#include <algorithm>
#include <cstring>

namespace engine::raster {

std::size_t SamePrefix(const std::vector<Piece>& before, const std::vector<Piece>& now) {
  const std::size_t n = std::min(before.size(), now.size());
  std::size_t i = 0;
  while (i < n && before[i].digest == now[i].digest) ++i;
  return i;
}

std::size_t Underlay::Check(const std::vector<Piece>& now, std::uint64_t clear, const Target& t) {
  if (!pixels_) return 0;
  // The new frame may have more pieces than are kept, but not fewer.
  bool same = clear == clear_ && t.width == width_ && t.height == height_ && t.bgra == bgra_ && t.smooth == smooth_ &&
              now.size() >= digests_.size();
  for (std::size_t i = 0; same && i < digests_.size(); ++i) same = now[i].digest == digests_[i];
  if (!same) {
    Drop();
    return 0;
  }
  return digests_.size();
}

void Underlay::Start(const std::vector<Piece>& now, std::size_t count, std::uint64_t clear, const Target& t) {
  count = std::min(count, now.size());
  const std::size_t pixels = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
  // The array is reused when the size is unchanged. Its contents are undefined until drawn, which
  // the empty held_ below records.
  if (!pixels_ || width_ != t.width || height_ != t.height) pixels_.reset(new std::uint32_t[pixels]);
  digests_.clear();
  for (std::size_t i = 0; i < count; ++i) digests_.push_back(now[i].digest);
  clear_ = clear;
  width_ = t.width;
  height_ = t.height;
  bgra_ = t.bgra;
  smooth_ = t.smooth;
  held_ = Rect{};
}

std::vector<Rect> Underlay::Missing(const Rect& r) {
  std::vector<Rect> out;
  const Rect wanted = Intersect(r, Rect{0, 0, width_, height_});
  if (wanted.empty()) return out;
  if (held_.empty()) {
    out.push_back(wanted);
    held_ = wanted;
    return out;
  }
  // One rectangle is held: it grows to hold both, and what it gains is drawn.
  const Rect grown = Union(held_, wanted);
  // The gap counts as gained: holding columns 0 to 10 and wanting 20 to 30 of the same rows gives
  // 10 to 30 to draw.
  Outside(grown, held_, out);
  held_ = grown;
  return out;
}

Target Underlay::Pixels() const {
  Target t;
  // Points into the kept array, so it must not be used after Drop or a Start with another size.
  t.pixels = pixels_.get();
  t.width = width_;
  t.height = height_;
  t.stride = width_;
  t.bgra = bgra_;
  t.smooth = smooth_;
  return t;
}

void Underlay::CopyTo(const Target& t, const Rect& r) const {
  // Limited to what is held and to both pictures, so each row copy stays within its array.
  const Rect c = Intersect(Intersect(r, held_), Rect{0, 0, std::min(width_, t.width), std::min(height_, t.height)});
  if (c.empty()) return;
  const std::size_t bytes = static_cast<std::size_t>(c.x1 - c.x0) * 4;
  for (int y = c.y0; y < c.y1; ++y) {
    std::memcpy(t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride + c.x0,
                pixels_.get() + static_cast<std::ptrdiff_t>(y) * width_ + c.x0, bytes);
  }
}

void Underlay::Drop() {
  pixels_.reset();
  digests_.clear();
  held_ = Rect{};
}

}  // namespace engine::raster
