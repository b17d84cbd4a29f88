#pragma once
// Tells the player, on screen, when the game cannot keep their progress: the
// store could not be opened (the game plays on from memory) or a write was
// refused (it is kept and tried again). Lives beside the toast queue it uses.

#include "engine/core/Component.h"

namespace decant {

class StorageNotice : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace decant
