/*
 * Reads and sets the loading animation's speed; without an animator it reads 1 and ignores writes.
 */
#include "game/ui/UIPopupController.h"

#include "engine/media/Animator.h"

namespace decant {

float LoadingScript::Speed() const { return animator != nullptr ? animator->speed : 1.0f; }

void LoadingScript::SetSpeed(float speed) {
  if (animator != nullptr) animator->speed = speed;
}

}  // namespace decant
