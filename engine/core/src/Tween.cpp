// Value tween and completion wrapper.
#include "engine/core/Tween.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

Routine Tween(float from, float to, float rate, std::function<void(float)> onStep, std::function<void()> onComplete) {
  if (from == to) {
    if (onComplete) onComplete();
    co_return;
  }
  // Steps that land within this of the end count as reaching it, so float rounding in
  // rate * dt never costs an extra frame (rate 5 at 60 fps must end on its 12th step).
  const float snap = std::fabs(to - from) * 1e-5f;
  float value = from;
  for (;;) {
    const float step = rate * Time::deltaTime();
    const float remaining = std::fabs(to - value);
    if (step > 0.0f && step >= remaining - snap) {
      if (onStep) onStep(to);
      if (onComplete) onComplete();
      co_return;
    }
    if (step > 0.0f) value += (to > value) ? step : -step;
    if (onStep) onStep(value);
    co_await NextFrame{};
  }
}

Routine WithCompletion(Routine routine, std::function<void()> onDone) {
  co_await routine;
  if (onDone) onDone();
}

}  // namespace engine
