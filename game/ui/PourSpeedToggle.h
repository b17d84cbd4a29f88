#pragma once
// The pause panel's pour-speed switch: its label names the speed, a click
// flips it between normal and quick. The next pour runs at the new speed.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class UIText;
}

namespace decant {

// The label and texts of the pour-speed control, filled by the scene builder.
struct PourSpeedToggleParts {
  engine::UIText* label = nullptr;
  std::string quickText = "Pour speed: quick";
  std::string normalText = "Pour speed: normal";
};

class PourSpeedToggle : public engine::Component {
 public:
  PourSpeedToggleParts parts;

  void OnEnable() override { Refresh(); }
  void OnClick();
  void Refresh();
};

}  // namespace decant
