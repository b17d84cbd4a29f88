// Frame clock. Advanced once per frame by Engine::Tick.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  /// Seconds covered by the current frame (the step routines and tweens advance by).
  /// Before the first frame it reads the fixed step, or 1 / targetFrameRate.
  static float deltaTime();
  /// Seconds of game time since start (sum of all frame steps).
  static float time();
  /// Same as time(), in double precision (the engine schedules waits on this).
  static double timeAsDouble();
  /// Frames run so far (the first Tick makes it 1).
  static std::int64_t frameCount();

  /// Frame rate the app loop paces to; 60 unless set. Values <= 0 mean "as fast as possible"
  /// to the loop; the frame step fallback then stays 1/60.
  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();

  /// When `seconds` > 0 every frame uses exactly this step whatever the caller of Tick
  /// measured (headless runs, tests); 0 turns it off.
  static void SetFixedStep(float seconds);
  static float fixedStep();

  /// Longest step one frame may take (a stall is not replayed as a huge jump); 1/3 s.
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
};

}  // namespace engine
