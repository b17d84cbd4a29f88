#pragma once
// A popup card of two stacks of controls: one above the other where the screen
// has the height for it, side by side where it has not (a phone on its side).
// The stacks stand at the card's top centre (Place::Top), as built upright.

#include <vector>

#include "engine/core/Component.h"
#include "engine/media/UI.h"

namespace decant {

class PanelColumns : public engine::Component {
 public:
  std::vector<engine::RectTransform*> first;   // the upper stack
  std::vector<engine::RectTransform*> second;  // the lower stack
  float gap = 24.0f;                           // between the two columns, layout units
  float screenMargin = 24.0f;                  // kept free above and below the card

  void Update() override;

 private:
  struct Spot {
    engine::RectTransform* rect;
    engine::Vec2 upright;
  };
  void Remember();
  void Arrange(bool sideBySide);

  std::vector<Spot> _first, _second;
  engine::Vec2 _uprightSize{};
  float _secondLift = 0.0f;  // how far the lower stack rises beside the upper one
  float _sideHeight = 0.0f;
  int _arranged = -1;  // 0 upright, 1 side by side
};

}  // namespace decant
