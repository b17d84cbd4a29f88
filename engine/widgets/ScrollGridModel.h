#pragma once
// The engine-free half of the recycling scroll list: where each item of a
// vertical grid sits, which items a viewport shows at a given content offset,
// and the scrolling motion (drag, release with inertia, mouse wheel, clamped
// to the content). Units are the list's own (reference pixels for UI lists).

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

struct ScrollGridLayout {
  int itemCount = 0;
  int columns = 1;
  float cellWidth = 100.0f;
  float cellHeight = 100.0f;
  float spacingX = 0.0f;
  float spacingY = 0.0f;
  float paddingTop = 0.0f;
  float paddingBottom = 0.0f;
  float paddingLeft = 0.0f;

  int Columns() const { return std::max(1, columns); }
  int RowCount() const { return itemCount <= 0 ? 0 : (itemCount + Columns() - 1) / Columns(); }
  int RowOf(int index) const { return index / Columns(); }
  int ColumnOf(int index) const { return index % Columns(); }
  float RowPitch() const { return cellHeight + spacingY; }

  float ContentHeight() const {
    const int rows = RowCount();
    if (rows == 0) return paddingTop + paddingBottom;
    return paddingTop + paddingBottom + rows * cellHeight + (rows - 1) * spacingY;
  }
  float ContentWidth() const {
    const int cols = Columns();
    return paddingLeft * 2.0f + cols * cellWidth + (cols - 1) * spacingX;
  }
  // Top-left corner of an item, measured from the content's top-left, y down.
  float ItemTop(int index) const { return paddingTop + RowOf(index) * RowPitch(); }
  float ItemLeft(int index) const { return paddingLeft + ColumnOf(index) * (cellWidth + spacingX); }

  // Largest content offset for a viewport of this height (0 when it all fits).
  float MaxOffset(float viewportHeight) const { return std::max(0.0f, ContentHeight() - viewportHeight); }

  // Content offset that brings the row of `index` to the top of the viewport
  // (the first row keeps the top padding above it; a later row keeps one
  // spacing gap, so the row before it is out of view), clamped so the list
  // never scrolls past its end.
  float OffsetForIndex(int index, float viewportHeight) const {
    if (itemCount <= 0) return 0.0f;
    index = std::clamp(index, 0, itemCount - 1);
    const float top = RowOf(index) == 0 ? 0.0f : ItemTop(index) - spacingY;
    return std::clamp(top, 0.0f, MaxOffset(viewportHeight));
  }

  // As many columns as fit a viewport `viewportWidth` wide (keeping
  // paddingLeft at each side), from `minColumns` up to `maxColumns`.
  int FitColumns(float viewportWidth, int minColumns, int maxColumns) const {
    const float pitch = cellWidth + spacingX;
    const float room = viewportWidth - 2.0f * paddingLeft + spacingX;
    const int fit = pitch > 0.0f ? static_cast<int>(std::floor(room / pitch)) : minColumns;
    return std::clamp(fit, std::max(1, minColumns), std::max(1, std::max(minColumns, maxColumns)));
  }

  // Items [first, last) that are at least partly inside the viewport.
  std::pair<int, int> VisibleRange(float offset, float viewportHeight) const {
    if (itemCount <= 0 || viewportHeight <= 0.0f) return {0, 0};
    const float pitch = RowPitch();
    if (pitch <= 0.0f) return {0, 0};
    const float top = offset - paddingTop;
    const float bottom = offset + viewportHeight - paddingTop;
    int firstRow = static_cast<int>(std::floor((top + spacingY) / pitch));
    int lastRow = static_cast<int>(std::ceil(bottom / pitch));  // exclusive
    firstRow = std::clamp(firstRow, 0, RowCount());
    lastRow = std::clamp(lastRow, firstRow, RowCount());
    return {firstRow * Columns(), std::min(itemCount, lastRow * Columns())};
  }
};

// The list's offset and its motion. Offsets grow downwards through the content.
class ScrollMotion {
 public:
  // Fraction of speed kept after one second of coasting.
  float decelerationRate = 0.135f;
  // Below this speed (units per second) coasting stops.
  float stopSpeed = 5.0f;
  // Distance one wheel notch scrolls.
  float wheelStep = 120.0f;
  // A press that moves less than this is a tap, not a drag.
  float dragThreshold = 12.0f;

  float offset() const { return offset_; }
  float velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  // True once the current (or last) press travelled past the drag threshold.
  bool dragged() const { return dragged_; }
  bool moving() const { return dragging_ || velocity_ != 0.0f || gliding(); }
  // A glide is under way (GlideTo): the offset eases to its target.
  bool gliding() const { return glideSeconds_ > 0.0f; }
  // The current (or last) press caught the content while it still coasted.
  bool pressStoppedCoast() const { return stoppedCoast_; }

  void SetBounds(float maxOffset) {
    maxOffset_ = std::max(0.0f, maxOffset);
    offset_ = std::clamp(offset_, 0.0f, maxOffset_);
  }
  float maxOffset() const { return maxOffset_; }
  void SetOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxOffset_);
    velocity_ = 0.0f;
    glideSeconds_ = 0.0f;
  }
  // Eases the offset to `target` over `seconds` (fast at first, settling
  // gently); a press, the wheel or SetOffset stops it where it is.
  void GlideTo(float target, float seconds) {
    velocity_ = 0.0f;
    glideFrom_ = offset_;
    glideTo_ = std::clamp(target, 0.0f, maxOffset_);
    glideElapsed_ = 0.0f;
    glideSeconds_ = glideTo_ == offset_ ? 0.0f : std::max(seconds, 1e-3f);
    if (glideSeconds_ == 0.0f) offset_ = glideTo_;
  }

  // Pointer positions are screen-like: y grows downwards, so dragging the
  // content up (pointer y falling) shows later items.
  void BeginDrag(float pointerY) {
    stoppedCoast_ = velocity_ != 0.0f || gliding();
    glideSeconds_ = 0.0f;
    dragging_ = true;
    dragged_ = false;
    pressY_ = lastY_ = pointerY;
    velocity_ = 0.0f;
    dragSpeed_ = 0.0f;
  }
  void DragTo(float pointerY, float dt) {
    if (!dragging_) return;
    if (std::fabs(pointerY - pressY_) > dragThreshold) dragged_ = true;
    const float delta = lastY_ - pointerY;
    lastY_ = pointerY;
    if (!dragged_) return;
    const float before = offset_;
    offset_ = std::clamp(offset_ + delta, 0.0f, maxOffset_);
    if (dt > 0.0f) {
      const float speed = (offset_ - before) / dt;
      dragSpeed_ = dragSpeed_ * 0.5f + speed * 0.5f;
    }
  }
  void EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    velocity_ = dragged_ ? dragSpeed_ : 0.0f;
    if (std::fabs(velocity_) < stopSpeed) velocity_ = 0.0f;
  }
  // Positive notches scroll up (towards earlier items), like a desktop wheel.
  void Wheel(float notches) {
    velocity_ = 0.0f;
    glideSeconds_ = 0.0f;
    offset_ = std::clamp(offset_ - notches * wheelStep, 0.0f, maxOffset_);
  }
  // Coasting after a release, or gliding.
  void Step(float dt) {
    if (gliding() && !dragging_ && dt > 0.0f) {
      glideElapsed_ += dt;
      const float t = std::min(1.0f, glideElapsed_ / glideSeconds_);
      const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
      offset_ = std::clamp(glideFrom_ + (glideTo_ - glideFrom_) * eased, 0.0f, maxOffset_);
      if (t >= 1.0f) glideSeconds_ = 0.0f;
      return;
    }
    if (dragging_ || velocity_ == 0.0f || dt <= 0.0f) return;
    offset_ += velocity_ * dt;
    if (offset_ <= 0.0f || offset_ >= maxOffset_) {
      offset_ = std::clamp(offset_, 0.0f, maxOffset_);
      velocity_ = 0.0f;
      return;
    }
    velocity_ *= std::pow(decelerationRate, dt);
    if (std::fabs(velocity_) < stopSpeed) velocity_ = 0.0f;
  }

 private:
  float offset_ = 0.0f;
  float maxOffset_ = 0.0f;
  float glideFrom_ = 0.0f;
  float glideTo_ = 0.0f;
  float glideElapsed_ = 0.0f;
  float glideSeconds_ = 0.0f;  // 0: no glide
  float velocity_ = 0.0f;
  bool stoppedCoast_ = false;
  float dragSpeed_ = 0.0f;
  float pressY_ = 0.0f;
  float lastY_ = 0.0f;
  bool dragging_ = false;
  bool dragged_ = false;
};

}  // namespace engine
