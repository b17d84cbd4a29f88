#include "engine/media/PlatformFrames.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"
#include "engine/media/Audio.h"

namespace engine {

PlatformFrames::PlatformFrames(std::function<void()> save) : save_(std::move(save)) {}

bool PlatformFrames::Frame(RenderContext& ctx, double now) {
  if (hidden_) return false;
  // Asleep while nothing moves, until the engine's next timed routine or delayed
  // call is due (or a while has passed).
  // (The slack keeps a display frame that lands on the due time, give or take
  // rounding, from being skipped.)
  constexpr double kSlack = 1e-6;
  if (started_ && !woken_ && now - last_ + kSlack < std::min(kIdleWakeSeconds, stepper_.SleepSeconds())) {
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
