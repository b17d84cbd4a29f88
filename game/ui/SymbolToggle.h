#pragma once
// The pause panel's colour-symbol switch: its label names the setting's state,
// a click flips it. The board shows or hides the symbols on its next frame.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class UIText;
}

namespace decant {

class SymbolToggle : public engine::Component {
 public:
  engine::UIText* _label = nullptr;
  std::string _onText = "Colour symbols: on";
  std::string _offText = "Colour symbols: off";

  void OnEnable() override { Refresh(); }
  void OnClick();
  void Refresh();
};

}  // namespace decant
