/*
 * Widens the tap area of small buttons with a transparent child, leaving alone a null button or
 * one without a RectTransform.
 */
#include "game/ui/HitArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/media/UI.h"
#include "game/ui/UiKit.h"

namespace decant {

float MinHitSize() {
  return ui_kit::Number("touch/minHitSize", 66.0f);
}

void EnsureHitArea(engine::GameObject* button, float minSize) {
  const auto* rect = button != nullptr ? button->GetComponent<engine::RectTransform>() : nullptr;
  if (rect == nullptr) return;
  const engine::Vec2 drawn = rect->sizeDelta;
  if (drawn.x >= minSize && drawn.y >= minSize) return;
  // Each side grows on its own: 140 by 52 with a minimum of 66 becomes 140 by 66.
  const engine::Vec2 size{std::max(drawn.x, minSize), std::max(drawn.y, minSize)};
  engine::GameObject* area =
      ui_kit::MakeRect(button->name + "HitArea", button, ui_kit::Place::Centered({0.0f, 0.0f}, size));
  ui_kit::AddImage(area, engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
}

}  // namespace decant
