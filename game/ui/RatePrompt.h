#pragma once
// The rate prompt's answers: rate now (stored, store page opened) or later
// (counted; enough refusals end the prompting).

#include "game/ui/Panel.h"

namespace decant {

class RatePrompt : public Panel {
 public:
  void OnPressRate();
  void OnPressLater();
  void RecordRefusal();
};

}  // namespace decant
