#pragma once
// The pause panel's colour-symbol switch: its label names the setting's state,
// a click flips it. The board shows or hides the symbols on its next frame.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class UIText;
}

namespace decant {

// The label and texts of the colour-symbol control, filled by the scene builder.
struct SymbolToggleParts {
  engine::UIText* label = nullptr;
  std::string onText = "Colour symbols: on";
  std::string offText = "Colour symbols: off";
};

class SymbolToggle : public engine::Component {
 public:
  SymbolToggleParts parts;

  void OnEnable() override { Refresh(); }
  void OnClick();
  void Refresh();
};

}  // namespace decant
