#include "engine/media/PlatformFrames.h"

#include <utility>

#include "engine/core/Time.h"
#include "engine/media/Audio.h"

namespace engine {

PlatformFrames::PlatformFrames(std::function<void()> save) : save_(std::move(save)) {}

bool PlatformFrames::Frame(RenderContext& ctx, double now) {
  if (hidden_) return false;
  if (started_ && !woken_ && stepper_.CanSleep() && now - last_ < kIdleWakeSeconds) {
    ++framesSkipped_;
    return false;
  }
  // The first frame, and the first after coming back, lasts one frame: the
  // time spent away is not game time.
  const int fps = Time::targetFrameRate();
  const float oneFrame = 1.0f / static_cast<float>(fps > 0 ? fps : 60);
  const float dt = started_ ? static_cast<float>(now - last_) : oneFrame;
  last_ = now;
  started_ = true;
  woken_ = false;
  ++framesRun_;
  return stepper_.Step(ctx, dt);
}

void PlatformFrames::Hide() {
  if (hidden_) return;
  hidden_ = true;
  Audio::SetPaused(true);
  if (save_) save_();
}

void PlatformFrames::Show() {
  if (!hidden_) return;
  hidden_ = false;
  started_ = false;
  Audio::SetPaused(false);
  stepper_.ForceRedraw();
}

}  // namespace engine
