/*
 * Works out a point beside the middle of a line, and the scroll offset that centres one child in a
 * view. The offset is written to the view's own content on its scrolling axis only.
 */
#include "game/helpers/ScrollHelpers.h"

#include <algorithm>

namespace decant::tools::PreferenceHelpers {

using engine::Vec2;
using engine::Vec3;

Vec3 GetMiddlePoint(Vec3 begin, Vec3 end, float delta) {
  const Vec3 middle = begin + (end - begin) * 0.5f;
  const Vec3 side = Vec3{-(end.y - begin.y), end.x - begin.x, 0.0f}.Normalized();
  return middle + side * delta;
}

void ShowChildInScrollView(ScrollingView& scrollRect, int index, const ScrollContainer* content, int direction) {
  ScrollContainer& own = scrollRect.content();
  if (content == nullptr) content = &own;
  const int count = content->childCount();
  if (count <= 0) return;
  index = std::clamp(index, 0, count - 1);
  const Vec2 p = content->childAnchoredPosition(index);
  const Vec2 viewSize = scrollRect.rectSize();
  const Vec2 contentSize = own.rectSize();
  const Vec2 current = own.anchoredPosition();

  // With view 100 and content 300, a child at 150 gives -100 for direction 1; a child at -150
  // gives 100 otherwise. Content shorter than the view stays at 0.
  const auto place = [direction](float v, float c, float at) {
    if (direction == 1) return std::min(std::max(-(c - v), -(at - v * 0.5f)), 0.0f);
    return std::max(std::min(-v * 0.5f - at, c - v), 0.0f);
  };
  if (scrollRect.vertical()) {
    own.SetAnchoredPosition({current.x, place(viewSize.y, contentSize.y, p.y)});
  } else {
    own.SetAnchoredPosition({place(viewSize.x, contentSize.x, p.x), current.y});
  }
}

}  // namespace decant::tools::PreferenceHelpers
