#pragma once
// Decorations of the level-complete moment: a confetti burst over the card,
// world sprites that stay at a fixed point of the screen whatever the camera size,
// the spinning shine and objects that remove themselves after a while.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class UIImage;
}  // namespace engine

namespace decant {

// A confetti burst drawn over the screens: the object carries its own canvas
// (above the game's, below the popup holder's) and throws its child images
// out from its own place on the screen (its world position as the main camera
// sees it); they fall over the card, flutter and fade.
class ConfettiBurst : public engine::Component {
 public:
  float speed = 900.0f;    // layout units per second
  float gravity = 600.0f;  // layout units per second per second
  float drag = 2.5f;       // share of its speed a piece loses per second
  float fadeAfter = 2.4f;
  float fadeTime = 1.2f;

  void Start() override;
  void Update() override;

  // Where the pieces start, in layout units from the canvas's bottom-left.
  engine::Vec2 origin() const { return _origin; }

 private:
  struct Piece {
    engine::RectTransform* rect;
    engine::UIImage* image;
    engine::Vec2 at;
    engine::Vec2 velocity;
    float flutter;  // turns per second of its sideways flip
  };
  std::vector<Piece> _pieces;
  engine::Vec2 _origin{0.0f, 0.0f};
  float _age = 0.0f;
};

// Keeps the object at a screen point (fractions from the top-left) of the main
// camera, scaled with the camera's size so it looks the same on every board.
class StickToScreenPoint : public engine::Component {
 public:
  engine::Vec2 screenFraction{0.5f, 0.5f};
  float referenceCameraSize = 5.0f;
  bool scaleWithCamera = true;

  void OnEnable() override { Place(); }
  void LateUpdate() override { Place(); }

 private:
  void Place();
};

// Keeps its object turning about z at speed degrees per second.
class RotateShine : public engine::Component {
 public:
  float speed = 45.0f;
  bool randomDirection = false;
  std::int32_t rotateDirection = 1;

  void OnEnable() override;
  void Update() override;
};

// Removes its object a set time after it was created.
class TimedDestroy : public engine::Component {
 public:
  void Arm(float seconds);
};

}  // namespace decant
