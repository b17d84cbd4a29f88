#pragma once
// Keeps a card that stands a set height above the canvas's bottom edge inside
// the canvas: on a screen too low for that height it comes down until its top
// fits, and a card taller than the canvas is centred.

#include "engine/core/Component.h"

namespace decant {

class CardFit : public engine::Component {
 public:
  float margin = 12.0f;  // layout units kept free above the card

  void Update() override;

 private:
  float _preferred = -1.0f;  // the card's height above the bottom edge as built
  float _fittedFor = -1.0f;
};

}  // namespace decant
