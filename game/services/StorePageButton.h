#pragma once
// The rate control: a click opens the game's store page (to rate the game).

#include "engine/core/Component.h"

namespace decant {

class StorePageButton : public engine::Component {
 public:
  /// Bound to the control's click.
  void OnClick();
  /// Opens the game's store page.
  static void OpenRatingPage();
};

}  // namespace decant
