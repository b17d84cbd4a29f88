/*
 * Draws one liquid segment as a body sprite stretched to its amount, plus a floor sprite when it
 * is the lowest in its tube. Colours come from a table by id and tint both sprites, and either
 * sprite may be absent.
 */
#include "game/board/WaterScript.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/media/SpriteRenderer.h"

namespace decant {

void WaterScript::SetWaterId(std::int32_t id) {
  // Checked before anything changes, so a bad id leaves the old colour in place.
  if (id < 0 || static_cast<std::size_t>(id) >= _groupColors.size()) {
    throw std::out_of_range("liquid colour " + std::to_string(id) + " is not in the colour table of " +
                            std::to_string(_groupColors.size()) + " colours");
  }
  _waterId = id;
  const engine::Color c = _groupColors[static_cast<std::size_t>(id)];
  if (_waterRender) _waterRender->color = c;
  if (_waterFloorRender) _waterFloorRender->color = c;
}

void WaterScript::SetIsWaterFloor(bool value) {
  _isWaterFloor = value;
  // The body's offset and height both depend on the flag, so the stored amount is applied again.
  SetValue(_value);
}

void WaterScript::SetValue(float value) {
  engine::GameObject* body = _waterRender ? _waterRender->gameObject() : nullptr;
  engine::GameObject* floor = _waterFloorRender ? _waterFloorRender->gameObject() : nullptr;
  if (_isWaterFloor) {
    if (floor) floor->SetActive(true);
    if (body) {
      engine::Vec3 p = body->localPosition();
      p.y = _waterFloorRenderSize;
      body->SetLocalPosition(p);
      engine::Vec3 s = body->localScale();
      // The floor sprite covers the lowest part: with a unit height of 1, a floor of 0.25 and an
      // amount of 2, the body is 1.75 high and still ends at 2.
      s.y = _ASpriteSize * value - _waterFloorRenderSize;
      body->SetLocalScale(s);
    }
  } else {
    if (floor) floor->SetActive(false);
    if (body) {
      body->SetLocalPosition({0.0f, 0.0f, 0.0f});
      engine::Vec3 s = body->localScale();
      s.y = _ASpriteSize * value;
      body->SetLocalScale(s);
    }
  }
  _value = value;
}

}  // namespace decant
