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

  void OnEnable() override { Refresh(); }
  void OnClick();
  void Refresh();
};

}  // namespace decant
