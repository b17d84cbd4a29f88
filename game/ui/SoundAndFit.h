#pragma once
// The sound on/off button and the background that covers the camera view.

#include <array>

#include "engine/core/Component.h"
#include "engine/media/Sprite.h"
#include "game/common/StaticEvent.h"

namespace engine {
class Camera;
class SpriteRenderer;
class UIButton;
class UIImage;
}  // namespace engine

namespace decant {

// Shows element 0 while sound is on, element 1 while it is off; a click flips
// the setting.
class SoundToggle : public engine::Component {
 public:
  std::array<engine::Sprite, 2> _onOffSprites{};
  engine::UIButton* _button = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnClick();

  // The picture for the setting value `on`.
  void OnSoundChanged(bool on);

 private:
  StaticEvent<bool>::Token _token = 0;
  bool _subscribed = false;
};

// Scales the background sprite each frame so it covers the main camera's view.
class BackgroundFit : public engine::Component {
 public:
  engine::SpriteRenderer* _background = nullptr;
  engine::Camera* _camera = nullptr;

  void Awake() override;
  void Update() override;
};

}  // namespace decant
