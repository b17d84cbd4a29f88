// Stepwise routines on C++20 coroutines, resumed by the engine once per frame after Update.
//
//   engine::Routine Blink(SpriteRenderer* s) {
//       for (int i = 0; i < 3; ++i) {
//           s->color.a = 0; co_await engine::WaitSeconds{0.1f};
//           s->color.a = 1; co_await engine::NextFrame{};
//       }
//   }
//   handle = StartRoutine(Blink(sprite));   // member of Component
//
// A routine runs at once, inside StartRoutine, up to its first wait. Awaiting another routine
// (`co_await Other();`) runs that one at once, and when it ends the caller continues in the same
// frame. Routines belong to the component that started them and stop when its object is
// destroyed or deactivated, or on StopRoutine / StopAllRoutines. A stopped routine's frame is
// destroyed (locals run their destructors); code after its current wait never runs.
//
// Coroutine lambdas must not capture by reference anything that dies before the routine ends;
// prefer member functions or free functions taking their inputs by value.
#pragma once

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

class Component;
class Routine;

namespace detail {
struct RoutineState;  // scheduler entry of one running top-level routine
}

/// Identifies a started routine; a default-constructed handle names none.
struct RoutineHandle {
  std::uint64_t id = 0;
  constexpr bool valid() const { return id != 0; }
  constexpr explicit operator bool() const { return id != 0; }
  constexpr bool operator==(const RoutineHandle&) const = default;
};

/// Promise of Routine (used by the compiler; game code never names it).
class RoutinePromise {
 public:
  Routine get_return_object() noexcept;
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  // Engine bookkeeping.
  detail::RoutineState* state_ = nullptr;  ///< scheduler entry of the top-level routine
  std::coroutine_handle<> continuation_;   ///< routine awaiting this one, if nested
  std::exception_ptr error_;               ///< exception that escaped the body
};

/// A stepwise routine: the return type of every coroutine the engine schedules.
/// Move-only; owning. Not started until passed to Component::StartRoutine or awaited.
class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() noexcept = default;
  explicit Routine(Handle h) noexcept : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  /// True when this holds a coroutine (started or not).
  bool valid() const noexcept { return static_cast<bool>(h_); }
  /// True when the body has run to its end (or holds nothing).
  bool done() const noexcept { return !h_ || h_.done(); }

  // Awaiting a routine from another routine runs it as a nested step (see the file comment).
  bool await_ready() const noexcept;
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const;  ///< rethrows an exception that escaped the nested routine

  /// Gives up ownership (the engine's scheduler takes it).
  Handle Release() noexcept {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  void Reset() noexcept {
    if (h_) {
      h_.destroy();
      h_ = {};
    }
  }
  Handle h_{};
};

inline Routine RoutinePromise::get_return_object() noexcept {
  return Routine{std::coroutine_handle<RoutinePromise>::from_promise(*this)};
}

/// `co_await NextFrame{};` resumes in the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
  void await_resume() const noexcept {}
};

/// `co_await WaitSeconds{0.5f};` resumes in the first frame at least `seconds` of game time
/// later (0 or less: the next frame).
struct WaitSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
  void await_resume() const noexcept {}
};

/// `co_await WaitUntil{[&]{ return done; }};` tests the condition at once (no wait when it
/// already holds) and then once per frame, resuming in the frame it first holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return !condition || condition(); }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace engine
