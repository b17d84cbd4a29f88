/*
 * Exposes the clock kept in the shared state and the settings for its pace. The setters touch
 * deltaTime only before the first frame.
 */
#include "engine/core/Time.h"

#include "engine/core/src/State.h"

namespace engine {

using detail::S;

float Time::deltaTime() {
  return S().time.deltaTime;
}
float Time::time() {
  return static_cast<float>(S().time.time);
}
double Time::timeAsDouble() {
  return S().time.time;
}
std::int64_t Time::frameCount() {
  return S().time.frameCount;
}
int Time::targetFrameRate() {
  return S().time.targetFrameRate;
}
float Time::fixedStep() {
  return S().time.fixedStep;
}

void Time::SetTargetFrameRate(int fps) {
  auto& t = S().time;
  t.targetFrameRate = fps;
  // A fixed step takes precedence over the frame rate. At 50 fps the delta becomes 0.02; zero or a
  // negative rate counts as 60 here.
  if (t.frameCount == 0 && t.fixedStep <= 0.0f) t.deltaTime = 1.0f / static_cast<float>(fps > 0 ? fps : 60);
}

void Time::SetFixedStep(float seconds) {
  auto& t = S().time;
  t.fixedStep = seconds > 0.0f ? seconds : 0.0f;
  if (t.frameCount == 0 && t.fixedStep > 0.0f) t.deltaTime = t.fixedStep;
}

void detail::ResetTime() {
  S().time = TimeState{};
}

}  // namespace engine
