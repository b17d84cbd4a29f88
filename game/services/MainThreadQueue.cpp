/*
 * Passes calls to the engine's main-thread queue, testing the owner when the call runs, not when
 * it is posted.
 */
#include "game/services/MainThreadQueue.h"

#include "engine/core/Engine.h"

namespace decant {

void MainThreadQueue::Post(std::weak_ptr<const void> owner, std::function<void()> fn) {
  if (!fn) return;
  engine::Engine::PostToMainThread([owner = std::move(owner), fn = std::move(fn)] {
    if (!owner.expired()) fn();
  });
}

}  // namespace decant
