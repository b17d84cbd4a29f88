#pragma once
// One run of liquid of a single colour inside a tube (a segment): a body sprite
// whose height follows the amount, and a rounded floor sprite that only the
// bottom segment of a tube shows.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace decant {

class LiquidLayer : public engine::Component {
 public:
  // Converts the body sprite's vertical scale into the tube's local length units.
  static constexpr float kScaleToTubeUnits = 1.078f;

  // Scene data of the segment template.
  engine::SpriteRenderer* _body = nullptr;       // body sprite, pivot on its bottom edge, 1 unit tall
  engine::SpriteRenderer* _floor = nullptr;  // floor sprite, spans 0.._floorSize
  float _floorSize = 0.0f;
  float _spriteSize = 1.0f;
  std::vector<engine::Color> _colors;

  std::int32_t ColorId() const { return _colorId; }
  // Recolours both sprites (the floor sprite even while hidden). Throws
  // std::out_of_range for an id outside the colour table; nothing changes then.
  void SetColorId(std::int32_t id);

  engine::SpriteRenderer* Body() const { return _body; }

  bool IsBottom() const { return _isBottom; }
  void SetIsBottom(bool value);

  float Value() const { return _value; }
  // Lays the sprites out for the amount (not clamped, not rounded), then stores it.
  void SetValue(float value);

  // Height of the segment in the tube's local units.
  float Scale() const { return _value * _spriteSize * kScaleToTubeUnits; }

 private:
  std::int32_t _colorId = 0;
  float _value = 0.0f;
  bool _isBottom = false;
};

}  // namespace decant
