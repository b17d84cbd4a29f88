#pragma once
// What to draw again: the parts of the screen where two frames' drawing
// differs, as a few rectangles.
#include <cstdint>
#include <vector>

#include "engine/media/Raster.h"

namespace engine::raster {

/// One piece of a frame's drawing: a digest of everything it draws and the
/// pixels it can touch.
struct Piece {
  std::uint64_t digest = 0;
  Rect bounds;
  /// For a piece that draws the same into every pixel of its bounds (a plain
  /// box): a digest of what it draws without where, else 0. Such a box moved
  /// or resized changes only the pixels it gained or lost.
  std::uint64_t look = 0;
};

/// Adds to `out` the bounds of the pieces that are not in both frames in the
/// same order (new, gone, moved, changed or reordered); of a plain box that
/// only moved or resized, what it gained and lost. Outside them every pixel is
/// covered by the same pieces in the same order in both frames.
void Changes(const std::vector<Piece>& before, const std::vector<Piece>& now, std::vector<Rect>& out);

/// Adds the parts of `a` outside `b`: up to four bands.
void Outside(const Rect& a, const Rect& b, std::vector<Rect>& out);

/// Joins rectangles that overlap or lie within `near` pixels of each other,
/// then the pairs whose union adds the least area until at most `maxCount`
/// remain. Empty rectangles are dropped. The result covers every input.
std::vector<Rect> Merge(std::vector<Rect> rects, int near, std::size_t maxCount);

}  // namespace engine::raster
