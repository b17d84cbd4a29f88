#pragma once
// Ad events arrive on the ads SDK's callback thread; game state is touched only on
// the main thread. Handlers wrapped with MainThreadQueue::Bind are queued when the
// event fires and run at the start of the next frame, one at a time and in the order
// the events arrived (the engine's posted-call queue, drained once per frame). A queued
// call whose owner has been destroyed meanwhile is dropped.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace decant {

class MainThreadQueue {
 public:
  /// Queues `fn` to run on the main thread while `owner` is still alive. Any thread.
  static void Post(std::weak_ptr<const void> owner, std::function<void()> fn);

  /// A handler for an SDK event: each time the event fires (on any thread) it queues
  /// `fn` with copies of the event's arguments.
  template <class... Args, class F>
  static std::function<void(Args...)> Bind(std::weak_ptr<const void> owner, F fn) {
    return [owner = std::move(owner), fn = std::move(fn)](Args... args) {
      Post(owner, [fn, ... copies = std::decay_t<Args>(args)]() { fn(copies...); });
    };
  }
};

}  // namespace decant
