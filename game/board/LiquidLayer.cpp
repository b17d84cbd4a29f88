/*
 * Colours a liquid segment and stretches its body sprite to the amount. A bottom segment shows its
 * floor sprite and starts the body above it, while any other hides the floor and starts the body
 * at zero. Changing the bottom flag lays the sprites out again for the stored amount.
 */
#include "game/board/LiquidLayer.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/media/SpriteRenderer.h"

namespace decant {

void LiquidLayer::SetColorId(std::int32_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= _colors.size()) {
    throw std::out_of_range("liquid colour " + std::to_string(id) + " is not in the colour table of " +
                            std::to_string(_colors.size()) + " colours");
  }
  _colorId = id;
  const engine::Color c = _colors[static_cast<std::size_t>(id)];
  if (_body) _body->color = c;
  if (_floor) _floor->color = c;
}

void LiquidLayer::SetIsBottom(bool value) {
  _isBottom = value;
  SetValue(_value);
}

void LiquidLayer::SetValue(float value) {
  engine::GameObject* body = _body ? _body->gameObject() : nullptr;
  engine::GameObject* floor = _floor ? _floor->gameObject() : nullptr;
  if (_isBottom) {
    if (floor) floor->SetActive(true);
    if (body) {
      engine::Vec3 p = body->localPosition();
      p.y = _floorSize;
      body->SetLocalPosition(p);
      engine::Vec3 s = body->localScale();
      // The floor's height comes off the body, so both together stand as tall as a plain segment:
      // sprite size 1, amount 2 and a floor of 0.3 give a body of 1.7 starting at 0.3.
      s.y = _spriteSize * value - _floorSize;
      body->SetLocalScale(s);
    }
  } else {
    if (floor) floor->SetActive(false);
    if (body) {
      body->SetLocalPosition({0.0f, 0.0f, 0.0f});
      engine::Vec3 s = body->localScale();
      s.y = _spriteSize * value;
      body->SetLocalScale(s);
    }
  }
  _value = value;
}

}  // namespace decant
