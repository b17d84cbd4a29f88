#pragma once
// The picture of a frame's lowest pieces, kept while they stay the same: where
// frames change only above them (a veil fading in over a still board, the win
// card's shine turning over it), each rectangle drawn again starts from a copy
// of that picture instead of drawing every piece under the change once more.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/DirtyRegion.h"
#include "engine/media/Raster.h"

namespace engine::raster {

/// How many leading pieces two frames share (same digests in the same places).
std::size_t SamePrefix(const std::vector<Piece>& before, const std::vector<Piece>& now);

class Underlay {
 public:
  /// How many of the first pieces of `now` the kept picture holds: 0 when
  /// none is kept or it is no longer this frame's (then it is let go).
  std::size_t Check(const std::vector<Piece>& now, std::uint64_t clear, const Target& t);
  /// Keeps from now on the first `count` pieces of `now` (nothing drawn yet).
  void Start(const std::vector<Piece>& now, std::size_t count, std::uint64_t clear, const Target& t);
  /// The parts still to be drawn into Pixels() (the clear colour and the kept
  /// pieces) so that the kept picture holds all of `r`; then it does.
  std::vector<Rect> Missing(const Rect& r);
  Target Pixels() const;
  /// The kept picture's `r` into `t`.
  void CopyTo(const Target& t, const Rect& r) const;
  void Drop();
  bool kept() const { return pixels_ != nullptr; }

 private:
  std::unique_ptr<std::uint32_t[]> pixels_;
  std::vector<std::uint64_t> digests_;
  std::uint64_t clear_ = 0;
  int width_ = 0, height_ = 0;
  bool bgra_ = false, smooth_ = true;
  Rect held_;
};

}  // namespace engine::raster
