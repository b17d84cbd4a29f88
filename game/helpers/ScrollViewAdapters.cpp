/*
 * Answers the scrolling interfaces from RectTransform objects and from the recycling list, in
 * layout units. Sizes and positions are read afresh on each call, and new positions go straight to
 * the rectangle or the list.
 */
#include "game/helpers/ScrollViewAdapters.h"

#include <algorithm>
#include <stdexcept>

namespace decant::tools {

namespace {

engine::RectTransform& RectOf(const engine::GameObject& object) {
  auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) throw std::invalid_argument("\"" + object.name + "\" has no RectTransform");
  return *rect;
}

}  // namespace

RectChildren::RectChildren(engine::GameObject& container) : container_(container), rect_(RectOf(container)) {}

int RectChildren::childCount() const {
  return static_cast<int>(container_.childCount());
}

engine::Vec2 RectChildren::childAnchoredPosition(int index) const {
  return RectOf(*container_.GetChild(static_cast<std::size_t>(index))).anchoredPosition;
}

engine::Vec2 RectChildren::rectSize() const {
  // Screen pixels back to layout units, as the canvas scales them.
  const engine::UIRect screen = rect_.ScreenRect();
  // A canvas scale of 2 turns 800 by 600 pixels into 400 by 300 units; without a canvas or a
  // positive scale, pixels are kept.
  const auto* canvas = container_.GetComponentInParent<engine::Canvas>();
  const float f = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  return {screen.width / f, screen.height / f};
}

engine::Vec2 RectChildren::anchoredPosition() const {
  return rect_.anchoredPosition;
}

void RectChildren::SetAnchoredPosition(engine::Vec2 position) {
  rect_.anchoredPosition = position;
}

engine::Vec2 RecyclingListView::Items::childAnchoredPosition(int index) const {
  const engine::ScrollGridLayout& layout = list_.layout;
  // Centres a layout narrower than the viewport: 300 against 200 shifts items by 50. A wider one
  // is not shifted.
  const float spare = std::max(0.0f, list_.viewportSize().x - layout.ContentWidth());
  return {spare * 0.5f + layout.ItemLeft(index), -layout.ItemTop(index)};
}

}  // namespace decant::tools
