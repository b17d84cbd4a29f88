#pragma once
// The sound on/off control: a picture button (the menu's) or a setting row
// with a switch (the pause panel's).

#include <array>

#include "engine/core/Component.h"
#include "engine/media/Sprite.h"
#include "game/common/StaticEvent.h"

namespace engine {
class UIButton;
class UIImage;
}  // namespace engine

namespace decant {

class SettingSwitch;

// The two pictures of the sound button, or the switch of a setting row,
// filled by the scene builder.
struct SoundToggleParts {
  std::array<engine::Sprite, 2> onOffSprites{};
  SettingSwitch* view = nullptr;
};

// Shows element 0 while sound is on, element 1 while it is off (or the switch
// on or off); a click flips the setting.
class SoundToggle : public engine::Component {
 public:
  SoundToggleParts parts;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnClick();

  // The picture (or the switch) for the setting value `on`.
  void OnSoundChanged(bool on);

 private:
  engine::UIButton* _button = nullptr;
  StaticEvent<bool>::Token _token = 0;
  bool _subscribed = false;
  bool _shown = false;
};

}  // namespace decant
