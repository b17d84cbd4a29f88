#pragma once
// The pause panel's colour-symbol setting: its switch shows the setting, a
// click flips it. The board shows or hides the symbols on its next frame.

#include "engine/core/Component.h"

namespace decant {

class SettingSwitch;

// The switch of the colour-symbol row, filled by the scene builder.
struct SymbolToggleParts {
  SettingSwitch* view = nullptr;
};

class SymbolToggle : public engine::Component {
 public:
  SymbolToggleParts parts;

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
