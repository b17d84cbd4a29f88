// Pointer input (mouse and touch as one primary pointer) and screen size, fed by the backends
// between frames and read by components during the frame.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Input {
 public:
  /// Button went down since the previous frame (0: primary = left mouse or touch).
  static bool GetMouseButtonDown(int button);
  /// Button is held.
  static bool GetMouseButton(int button);
  /// Button went up since the previous frame.
  static bool GetMouseButtonUp(int button);
  /// Pointer position in screen pixels, origin top-left, y down.
  static Vec2 mousePosition();
  /// Wheel movement this frame (positive: away from the user / scroll up).
  static float mouseWheel();

  // ---- for backends and test drivers ----
  static constexpr int kButtons = 3;
  static void FeedPointerPosition(Vec2 screenPixels);
  /// Press or release of a button (touch: button 0) at the current pointer position.
  static void FeedButton(int button, bool down);
  /// Convenience: move to `screenPixels`, then press/release button 0.
  static void FeedPrimary(Vec2 screenPixels, bool down);
  static void FeedWheel(float delta);
  /// Clears the this-frame edges and the wheel (Engine::Tick calls it at the end of a frame).
  static void EndFrame();
  /// Back to nothing pressed, pointer at 0,0.
  static void Reset();
};

/// Size of the screen (window drawable) in pixels; 540 x 960 until a backend sets it.
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

}  // namespace engine
