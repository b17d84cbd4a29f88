#pragma once
// The frame loop of a platform that owns it (a browser's animation frame, a
// phone's display callback): the platform calls Frame once per displayed frame
// and the game never loops or waits itself. A frame in which nothing changed
// draws nothing; a frame with nothing pending and no input is not even run,
// except now and then so that polling components still see the time go by.
// While the app is in the background no frame runs, game time stands still,
// sound holds, and the platform's save step runs once.
#include <functional>

#include "engine/media/Backend.h"
#include "engine/media/RenderContext.h"

namespace engine {

class PlatformFrames {
 public:
  /// `save` runs each time the app goes to the background.
  explicit PlatformFrames(std::function<void()> save = {});

  /// One displayed frame at the platform's clock `now` (seconds, any origin,
  /// never going back). Returns true when it drew: the caller presents then.
  bool Frame(RenderContext& ctx, double now);
  /// Input arrived for the next frame: it runs even when all is idle.
  void Wake() { woken_ = true; }
  /// Draw the next frame in full (the surface was resized or lost).
  void ForceRedraw() { stepper_.ForceRedraw(); }

  /// The app went to the background (page hidden, screen off) / came back.
  /// Each is idempotent.
  void Hide();
  void Show();
  bool hidden() const { return hidden_; }

  FrameStepper& stepper() { return stepper_; }
  /// Frames the engine ran, and platform frames let pass because all was idle.
  int framesRun() const { return framesRun_; }
  int framesSkipped() const { return framesSkipped_; }

  /// Longest an idle app goes without a frame.
  static constexpr double kIdleWakeSeconds = 0.25;

 private:
  std::function<void()> save_;
  FrameStepper stepper_;
  double last_ = 0.0;     // clock of the last frame run
  bool started_ = false;  // a frame ran since start or since coming back
  bool woken_ = false;
  bool hidden_ = false;
  int framesRun_ = 0;
  int framesSkipped_ = 0;
};

}  // namespace engine
