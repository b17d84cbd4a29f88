#pragma once
// The pause panel's pour-speed setting: its switch is on for quick pours, a
// click flips it between normal and quick. The next pour runs at the new speed.

#include "engine/core/Component.h"

namespace decant {

class SettingSwitch;

// The switch of the pour-speed row, filled by the scene builder.
struct PourSpeedToggleParts {
  SettingSwitch* view = nullptr;
};

class PourSpeedToggle : public engine::Component {
 public:
  PourSpeedToggleParts parts;

  // The setting is read when the switch first comes on screen (not while its
  // hidden panel is built at start-up) and each time it is shown again.
  void Start() override {
    _shown = true;
    Refresh();
  }
  void OnEnable() override {
    if (_shown) Refresh();
  }
  void OnClick();
  void Refresh();

 private:
  bool _shown = false;
};

}  // namespace decant
