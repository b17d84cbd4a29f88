#pragma once
// The toolbox half of PreferenceHelpers: a random array element, a curved-path
// midpoint and scroll-to-item for scrolling lists. (The preference, time and
// store-link helpers of PreferenceHelpers live with the player data and services;
// these sit in decant::tools so the two never clash.)

#include <ranges>
#include <stdexcept>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace decant::tools {

/// A container of laid-out children: the content of a scrolling view, or any
/// other panel whose children are placed by anchored position.
class ScrollContainer {
 public:
  virtual ~ScrollContainer() = default;
  virtual int childCount() const = 0;
  /// Offset of child `index` from its anchor point.
  virtual engine::Vec2 childAnchoredPosition(int index) const = 0;
  /// Width and height of the container's own rectangle.
  virtual engine::Vec2 rectSize() const = 0;
  virtual engine::Vec2 anchoredPosition() const = 0;
  virtual void SetAnchoredPosition(engine::Vec2 position) = 0;
};

/// A view that scrolls its content container along one axis.
class ScrollingView {
 public:
  virtual ~ScrollingView() = default;
  /// True when the view scrolls vertically, false for horizontal.
  virtual bool vertical() const = 0;
  /// Width and height of the view's own rectangle.
  virtual engine::Vec2 rectSize() const = 0;
  virtual ScrollContainer& content() = 0;
};

namespace PreferenceHelpers {

/// The element at a random position. Throws std::out_of_range when empty.
template <std::ranges::random_access_range A>
requires std::ranges::sized_range<A>
auto GetRandom(const A& array) -> std::remove_cvref_t<std::ranges::range_value_t<A>> {
  const auto n = static_cast<int>(std::ranges::size(array));
  const int i = engine::Random::Range(0, n);
  if (i >= n) throw std::out_of_range("GetRandom: the array is empty");
  return std::ranges::begin(array)[i];
}

/// Midpoint of begin..end pushed sideways by `delta` in the x-y plane; a
/// positive delta pushes it to the left of the travel direction.
engine::Vec3 GetMiddlePoint(engine::Vec3 begin, engine::Vec3 end, float delta);

/// Scrolls `scrollRect` so that child `index` of `content` (the view's own
/// content when null) sits in the middle of the view, clamped to the content's
/// extent. The index is clamped to the children; no children: nothing moves.
/// `direction` 1 is for content laid out along the positive axis, any other
/// value for content along the negative axis. The extent and the position
/// written are always those of the view's own content.
void ShowChildInScrollView(ScrollingView& scrollRect, int index, const ScrollContainer* content = nullptr,
                           int direction = 1);

}  // namespace PreferenceHelpers
}  // namespace decant::tools
