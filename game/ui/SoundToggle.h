#pragma once
// The sound on/off button.

#include <array>

#include "engine/core/Component.h"
#include "engine/media/Sprite.h"
#include "game/common/StaticEvent.h"

namespace engine {
class UIButton;
class UIImage;
}  // namespace engine

namespace decant {

// The two pictures of the sound button, filled by the scene builder.
struct SoundToggleParts {
  std::array<engine::Sprite, 2> onOffSprites{};
};

// Shows element 0 while sound is on, element 1 while it is off; a click flips
// the setting.
class SoundToggle : public engine::Component {
 public:
  SoundToggleParts parts;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnClick();

  // The picture for the setting value `on`.
  void OnSoundChanged(bool on);

 private:
  engine::UIButton* _button = nullptr;
  StaticEvent<bool>::Token _token = 0;
  bool _subscribed = false;
};

}  // namespace decant
