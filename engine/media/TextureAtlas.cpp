/*
 * Packs pictures into square pages by shelves: Add pads the size with the margin and tries the
 * pages in order, and AddTo picks or opens a shelf.
 */
#include "engine/media/TextureAtlas.h"

namespace engine {

AtlasPacker::AtlasPacker(int pageSize, int margin) : size_(pageSize), margin_(margin) {}

std::optional<AtlasPacker::Place> AtlasPacker::Add(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const int w = width + 2 * margin_, h = height + 2 * margin_;
  // Checked before a page is opened, so AddTo on a fresh page finds room.
  if (w > size_ || h > size_) return std::nullopt;
  for (int p = 0; p < pages(); ++p) {
    if (auto place = AddTo(p, w, h)) return place;
  }
  pages_.emplace_back();
  return AddTo(pages() - 1, w, h);
}

std::optional<AtlasPacker::Place> AtlasPacker::AddTo(int page, int w, int h) {
  Page& pg = pages_[static_cast<std::size_t>(page)];
  // The shelf that wastes least height, of those tall and wide enough.
  Shelf* best = nullptr;
  for (Shelf& s : pg.shelves) {
    if (s.height >= h && size_ - s.used >= w && (!best || s.height < best->height)) best = &s;
  }
  if (!best) {
    if (size_ - pg.top < h) return std::nullopt;
    pg.shelves.push_back(Shelf{pg.top, h, 0});
    pg.top += h;
    best = &pg.shelves.back();
  }
  // With margin 1, two 30-wide pictures on one shelf start at x 1 and 33.
  const Place place{page, best->used + margin_, best->y + margin_};
  best->used += w;
  return place;
}

}  // namespace engine
