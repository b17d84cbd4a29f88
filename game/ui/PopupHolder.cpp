/*
 * Passes the loading panel's speed through to its animator; without one it reads 1.
 */
#include "game/ui/PopupHolder.h"

#include "engine/media/Animator.h"

namespace decant {

float LoadingPanel::Speed() const {
  return animator != nullptr ? animator->speed : 1.0f;
}

void LoadingPanel::SetSpeed(float speed) {
  if (animator != nullptr) animator->speed = speed;
}

}  // namespace decant
