#pragma once
// The background that covers the camera view.

#include "engine/core/Component.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace decant {

// Scales the background sprite each frame so it covers the main camera's view.
class BackgroundFit : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  engine::SpriteRenderer* _background = nullptr;
  engine::Camera* _camera = nullptr;
};

}  // namespace decant
