#include "engine/media/DirtyRegion.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace engine::raster {

namespace {

// (digest, position) pairs sorted, to find the next piece with a digest.
using Index = std::vector<std::pair<std::uint64_t, std::size_t>>;

void Build(const std::vector<Piece>& pieces, Index& index) {
  index.clear();
  index.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) index.emplace_back(pieces[i].digest, i);
  std::sort(index.begin(), index.end());
}

// The first position at or after `from` holding `digest`, or SIZE_MAX.
std::size_t Next(const Index& index, std::uint64_t digest, std::size_t from) {
  auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(digest, from));
  return it != index.end() && it->first == digest ? it->second : std::numeric_limits<std::size_t>::max();
}

bool Near(const Rect& a, const Rect& b, int near) {
  return a.x0 - near < b.x1 && b.x0 - near < a.x1 && a.y0 - near < b.y1 && b.y0 - near < a.y1;
}

}  // namespace

void Outside(const Rect& a, const Rect& b, std::vector<Rect>& out) {
  const Rect both = Intersect(a, b);
  if (both.empty()) {
    out.push_back(a);
    return;
  }
  if (a.y0 < both.y0) out.push_back(Rect{a.x0, a.y0, a.x1, both.y0});
  if (both.y1 < a.y1) out.push_back(Rect{a.x0, both.y1, a.x1, a.y1});
  if (a.x0 < both.x0) out.push_back(Rect{a.x0, both.y0, both.x0, both.y1});
  if (both.x1 < a.x1) out.push_back(Rect{both.x1, both.y0, a.x1, both.y1});
}

void Changes(const std::vector<Piece>& before, const std::vector<Piece>& now, std::vector<Rect>& out) {
  // An order-keeping match of equal pieces (a greedy diff): what is matched
  // draws the same in the same order; the rest is what changed.
  Index beforeIndex, nowIndex;
  Build(before, beforeIndex);
  Build(now, nowIndex);
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::size_t i = 0, j = 0;  // now, before
  while (i < now.size() && j < before.size()) {
    if (now[i].digest == before[j].digest) {
      ++i;
      ++j;
      continue;
    }
    const std::size_t again = Next(nowIndex, before[j].digest, i);    // before[j] later in this frame
    const std::size_t earlier = Next(beforeIndex, now[i].digest, j);  // now[i] later in the last frame
    if (again == kNone && earlier == kNone) {
      if (now[i].look != 0 && now[i].look == before[j].look) {
        // The same box elsewhere or of another size: where both lie it draws the same.
        Outside(now[i].bounds, before[j].bounds, out);
        Outside(before[j].bounds, now[i].bounds, out);
      } else {
        out.push_back(now[i].bounds);
        out.push_back(before[j].bounds);
      }
      ++i;
      ++j;
    } else if (earlier != kNone && (again == kNone || earlier - j <= again - i)) {
      while (j < earlier) out.push_back(before[j++].bounds);  // gone
    } else {
      while (i < again) out.push_back(now[i++].bounds);  // new
    }
  }
  while (i < now.size()) out.push_back(now[i++].bounds);
  while (j < before.size()) out.push_back(before[j++].bounds);
}

std::vector<Rect> Merge(std::vector<Rect> rects, int near, std::size_t maxCount) {
  std::erase_if(rects, [](const Rect& r) { return r.empty(); });
  // Join neighbours until none are left (a join can bring new neighbours).
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t a = 0; a < rects.size(); ++a) {
      for (std::size_t b = a + 1; b < rects.size();) {
        if (Near(rects[a], rects[b], near)) {
          rects[a] = Union(rects[a], rects[b]);
          rects[b] = rects.back();
          rects.pop_back();
          joined = true;
        } else {
          ++b;
        }
      }
    }
  }
  if (maxCount == 0) maxCount = 1;
  while (rects.size() > maxCount) {
    std::size_t ba = 0, bb = 1;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t a = 0; a < rects.size(); ++a) {
      for (std::size_t b = a + 1; b < rects.size(); ++b) {
        const long long extra = Union(rects[a], rects[b]).area() - rects[a].area() - rects[b].area();
        if (extra < best) {
          best = extra;
          ba = a;
          bb = b;
        }
      }
    }
    rects[ba] = Union(rects[ba], rects[bb]);
    rects[bb] = rects.back();
    rects.pop_back();
    // The larger rectangle may now reach others: join those too.
    for (std::size_t b = 0; b < rects.size();) {
      if (b != ba && Near(rects[ba], rects[b], near)) {
        rects[ba] = Union(rects[ba], rects[b]);
        rects[b] = rects.back();
        rects.pop_back();
        if (ba == rects.size()) ba = b;  // it was moved into the freed place
        b = 0;
      } else {
        ++b;
      }
    }
  }
  return rects;
}

}  // namespace engine::raster
