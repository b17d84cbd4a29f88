#pragma once
// A setting's row in a panel: the setting's name on the left and an on/off
// switch on the right; a tap anywhere on the row is a click. The switch only
// shows a state: the setting's own component flips the stored value on the
// click and tells the switch what to show.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/ui/UiKit.h"

namespace engine {
class RectTransform;
class UIButton;
class UIImage;
}  // namespace engine

namespace decant {

// The switch's pictures and colours, filled by MakeSettingSwitch.
struct SettingSwitchParts {
  engine::UIImage* track = nullptr;
  engine::RectTransform* knob = nullptr;
  engine::Color onColour{0.23f, 0.7f, 0.45f, 1.0f};
  engine::Color offColour{0.6f, 0.64f, 0.75f, 1.0f};
  // The knob's centre sits this far left (off) or right (on) of the track's centre.
  float knobTravel = 16.0f;
  float slideSeconds = 0.12f;
};

class SettingSwitch : public engine::Component {
 public:
  SettingSwitchParts parts;

  bool IsOn() const { return _on; }
  // Shows `on`: the knob slides there while the row is on screen, and is
  // simply put there the first time.
  void Show(bool on);
  void Update() override;

 private:
  void MoveKnob(float at);

  bool _on = false;
  bool _placed = false;
  float _at = 0.0f;  // the knob's way from off (0) to on (1)
};

// Builds a row named `name` with `label`; the row carries the button (clicks
// run `onClick`) and the SettingSwitch.
engine::UIButton* MakeSettingSwitch(const std::string& name, engine::GameObject* parent, const ui_kit::Place& place,
                                    const std::string& label, std::function<void()> onClick);

}  // namespace decant
