#pragma once
// Drives the engine in tests: a fresh engine state, an offscreen picture drawn
// by the rasterizer, fixed 1/60 s frames, taps at screen or world points, and the
// pixels of the last frame.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/media/Backend.h"
#include "engine/media/Image.h"

namespace engine {

class HeadlessDriver {
 public:
  /// Resets the engine (Engine::ResetForTests), sets the screen to
  /// width x height and the frame step to 1/60 s.
  explicit HeadlessDriver(int width = 540, int height = 960);
  /// Resets the engine again, so no object outlives the driver.
  ~HeadlessDriver();
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  /// Registers `build` as the scene `name` and loads it now (no frame runs).
  void BuildScene(std::function<void()> build, const std::string& name = "headless-test");
  /// Loads a registered scene now (no frame runs).
  void LoadScene(const std::string& name);

  /// Runs n frames of 1/60 s each.
  void Step(int frames = 1);

  /// A tap: the primary pointer goes down at the screen point (pixels, origin
  /// top-left) and one frame runs, then it goes up there and one more frame
  /// runs. World taps see the press in the first frame; buttons click in the
  /// second.
  void PressAtScreen(Vec2 screenPoint);
  /// Same, at the screen point where Camera::main() shows this world point.
  /// Throws InvalidOperationError when there is no main camera.
  void PressAtWorld(Vec2 worldPoint);
  /// Lower-level pointer control (no frame runs).
  void PointerDown(Vec2 screenPoint);
  void PointerUp(Vec2 screenPoint);

  /// The picture of the last frame drawn.
  Image ReadPixels() const;
  /// Writes it as a PNG file. Throws std::runtime_error when it cannot.
  void SaveScreenshot(const std::string& path) const;

  /// Frames that produced a new picture (a frame that looks like the one
  /// before is not drawn again).
  int drawCount() const { return stepper_.drawCount(); }
  /// The window loop would sleep after the last frame (see FrameStepper::CanSleep).
  bool wouldSleep() const { return stepper_.CanSleep(); }
  /// How long it would sleep (see FrameStepper::SleepSeconds).
  double sleepSeconds() const { return stepper_.SleepSeconds(); }
  int width() const { return backend_->width(); }
  int height() const { return backend_->height(); }
  /// The context the frames are drawn by (to switch smooth drawing off, say).
  RenderContext& context() { return backend_->context(); }

 private:
  std::unique_ptr<OffscreenBackend> backend_;
  FrameStepper stepper_;
};

}  // namespace engine
