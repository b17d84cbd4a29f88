// The small tween and sequencing kit: a value tween, a completion wrapper and the per-frame
// wait used for end-of-animation checks.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Routine.h"

namespace engine {

class GameObject;

/// Value tween as a routine (start it with Component::StartRoutine or await it).
/// Keeps a value that begins at `from`; each step moves it towards `to` by at most
/// rate * Time::deltaTime(), never past it. Before the end it calls onStep(value) and waits a
/// frame; on reaching the end it calls onStep(to) with exactly `to`, then onComplete, in that
/// same step. The first step is taken at once. from == to calls only onComplete. An infinite
/// rate ends in the first step; a rate of 0 or less never moves (runs until stopped).
/// With from 0, to 1 and rate r it lasts 1/r seconds rounded up to whole frames
/// (rate 5 at 60 fps: 12 steps, the last delivering 1.0).
Routine Tween(float from, float to, float rate, std::function<void(float)> onStep,
              std::function<void()> onComplete = {});

/// Runs `routine` to its end, then calls `onDone` (if given). Stopped early: onDone never runs.
/// If the routine throws, the error propagates and onDone does not run.
Routine WithCompletion(Routine routine, std::function<void()> onDone);

/// Identifies a per-frame wait; default-constructed names none.
struct WaitHandle {
  std::uint64_t id = 0;
  constexpr explicit operator bool() const { return id != 0; }
  constexpr bool operator==(const WaitHandle&) const = default;
};

/// Per-frame wait attached to `obj`:
///  1. a fresh wait each call;
///  2. `cond` is tested at once, inside this call, then once per frame (routine step) while
///     the object is active in hierarchy;
///  3. the first time it holds, `action` runs in that frame and the wait removes itself;
///  4. if the object becomes inactive (or is destroyed) first, the wait ends without `action`.
/// A wait created on an inactive object tests once and, failing, ends. Returns an empty handle
/// when the action already ran (or the wait ended) inside this call. The first test and an
/// at-once action run inside the caller's code, so their errors go to the caller; later tests
/// and actions run guarded, and an error ends the wait.
WaitHandle WaitForCondition(GameObject& obj, std::function<bool()> cond, std::function<void()> action);
/// Ends a wait without its action (no effect if it already ended).
void CancelWait(WaitHandle handle);
/// True while the wait is still pending.
bool IsWaitPending(WaitHandle handle);

}  // namespace engine
