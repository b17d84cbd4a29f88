#pragma once
// One layer of liquid: a run of a single colour inside a tube, drawn as a body sprite
// whose height follows the amount, and a rounded floor sprite that only the
// bottom layer of a tube shows.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace decant {

// The scene data of the layer template, filled by the scene builder.
struct LayerParts {
  engine::SpriteRenderer* body = nullptr;   // body sprite, pivot on its bottom edge, 1 unit tall
  engine::SpriteRenderer* floor = nullptr;  // floor sprite, spans 0..floorSize
  float floorSize = 0.0f;
  float spriteSize = 1.0f;
  std::vector<engine::Color> colors;
};

class LiquidLayer : public engine::Component {
 public:
  // Converts the body sprite's vertical scale into the tube's local length units.
  static constexpr float kScaleToTubeUnits = 1.078f;

  LayerParts parts;

  std::int32_t ColorId() const { return _colorId; }
  // Recolours both sprites (the floor sprite even while hidden). Throws
  // std::out_of_range for an id outside the colour table; nothing changes then.
  void SetColorId(std::int32_t id);

  engine::SpriteRenderer* Body() const { return parts.body; }

  bool IsBottom() const { return _isBottom; }
  void SetIsBottom(bool value);

  float Amount() const { return _amount; }
  // Lays the sprites out for the amount (not clamped, not rounded), then stores it.
  void SetAmount(float amount);

  // Height of the layer in the tube's local units.
  float Scale() const { return _amount * parts.spriteSize * kScaleToTubeUnits; }

 private:
  std::int32_t _colorId = 0;
  float _amount = 0.0f;
  bool _isBottom = false;
};

}  // namespace decant
