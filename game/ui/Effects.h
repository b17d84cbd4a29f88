#pragma once
// World-space decorations of the level-complete moment: a confetti burst,
// sprites that stay at a fixed point of the screen whatever the camera size,
// the spinning shine and objects that remove themselves after a while.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace decant {

// Throws its child sprites outwards, lets them fall and fade.
class ConfettiBurst : public engine::Component {
 public:
  float speed = 3.5f;
  float gravity = 5.0f;
  float fadeAfter = 1.2f;
  float fadeTime = 1.0f;

  void Start() override;
  void Update() override;

 private:
  struct Piece {
    engine::SpriteRenderer* sprite;
    engine::Vec2 velocity;
    float spin;
  };
  std::vector<Piece> _pieces;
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

// Bobs the children of its object up and down one after another (the loading
// panel's drops).
class BobbingChildren : public engine::Component {
 public:
  float height = 14.0f;  // layout units
  float period = 0.9f;   // seconds per bob
  void OnEnable() override { _time = 0.0f; }
  void Update() override;

 private:
  float _time = 0.0f;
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
