// Awaiters of the routine type: they record what the scheduler must wait for.
#include "engine/core/Routine.h"

#include "engine/core/Time.h"
#include "engine/core/src/State.h"

namespace engine {

namespace {
detail::RoutineState* Suspend(std::coroutine_handle<RoutinePromise> h, detail::WaitKind kind) {
  detail::RoutineState* st = h.promise().state_;
  if (!st) return nullptr;
  st->current = h;
  st->wait = kind;
  st->suspendFrame = Time::frameCount();
  return st;
}
}  // namespace

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
  RoutinePromise& p = h.promise();
  if (p.continuation_) return p.continuation_;  // nested: the caller continues in this frame
  if (p.state_) p.state_->finished = true;
  return std::noop_coroutine();
}

bool Routine::await_ready() const noexcept {
  return !h_ || h_.done();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  detail::RoutineState* st = parent.promise().state_;
  if (st && st->stopped) {
    // The whole routine is being stopped: do not start anything new.
    st->current = parent;
    return std::noop_coroutine();
  }
  h_.promise().state_ = st;
  h_.promise().continuation_ = parent;
  return h_;  // run the nested routine now
}

void Routine::await_resume() const {
  if (h_ && h_.promise().error_) {
    std::exception_ptr e = h_.promise().error_;
    h_.promise().error_ = nullptr;
    std::rethrow_exception(e);
  }
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
  Suspend(h, detail::WaitKind::NextFrame);
}

void WaitSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
  if (auto* st = Suspend(h, detail::WaitKind::Seconds))
    st->resumeAt = Time::timeAsDouble() + static_cast<double>(seconds);
}

void WaitUntil::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
  if (auto* st = Suspend(h, detail::WaitKind::Until)) st->until = std::move(condition);
}

}  // namespace engine
