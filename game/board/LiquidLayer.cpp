/*
 * Keeps a layer's body and floor sprites in step with its colour, amount and place in the stack; a
 * null sprite is skipped while the values are still stored.
 */
#include "game/board/LiquidLayer.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/media/SpriteRenderer.h"

namespace decant {

void LiquidLayer::SetColorId(std::int32_t id) {
  // Throws before anything is stored, so a bad id leaves the old colour in place.
  if (id < 0 || static_cast<std::size_t>(id) >= parts.colors.size()) {
    throw std::out_of_range("liquid colour " + std::to_string(id) + " is not in the colour table of " +
                            std::to_string(parts.colors.size()) + " colours");
  }
  _colorId = id;
  const engine::Color c = parts.colors[static_cast<std::size_t>(id)];
  if (parts.body) parts.body->color = c;
  if (parts.floor) parts.floor->color = c;
}

void LiquidLayer::SetIsBottom(bool value) {
  _isBottom = value;
  // The body's offset and scale depend on the flag, so the same amount is laid out again.
  SetAmount(_amount);
}

void LiquidLayer::SetAmount(float amount) {
  engine::GameObject* body = parts.body ? parts.body->gameObject() : nullptr;
  engine::GameObject* floor = parts.floor ? parts.floor->gameObject() : nullptr;
  if (_isBottom) {
    if (floor) floor->SetActive(true);
    if (body) {
      engine::Vec3 p = body->localPosition();
      p.y = parts.floorSize;
      body->SetLocalPosition(p);
      engine::Vec3 s = body->localScale();
      // Offset plus scale stays spriteSize * amount: with sizes 1 and 0.25, amount 2 gives 0.25 +
      // 1.75 = 2.
      s.y = parts.spriteSize * amount - parts.floorSize;
      body->SetLocalScale(s);
    }
  } else {
    if (floor) floor->SetActive(false);
    if (body) {
      // Clears the offset left from being the bottom layer.
      body->SetLocalPosition({0.0f, 0.0f, 0.0f});
      engine::Vec3 s = body->localScale();
      s.y = parts.spriteSize * amount;
      body->SetLocalScale(s);
    }
  }
  _amount = amount;
}

}  // namespace decant
