#pragma once
// The two ways a frame reaches pixels: an SDL window, or an offscreen surface
// (headless runs and tests). Both are drawn by our rasterizer, which keeps the
// last frame's picture and draws only what changed; a window can use an SDL
// renderer instead when one is asked for (a GPU device).
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Math.h"
#include "engine/media/Image.h"
#include "engine/media/RenderContext.h"
#include "engine/media/Rendering.h"

namespace engine {

/// One frame of the game on top of a render context: the pointer goes to the
/// UI, the engine runs a frame, and the picture is drawn again only when it
/// differs from the last one drawn.
class FrameStepper {
 public:
  /// Runs the frame; returns true when it drew (and the caller should present).
  bool Step(RenderContext& ctx, float dt);
  /// Draw the next frame even if it looks the same (window exposed, resized).
  void ForceRedraw() { force_ = true; }
  /// Frames drawn so far.
  int drawCount() const { return draws_; }
  /// How long nothing will change without input, in seconds: 0 when the last
  /// step drew, an animator moves, the pointer is held or the engine has work
  /// for the next frame; else the time to the engine's first timed routine or
  /// delayed call (infinity when there is none). The window loop sleeps that
  /// long or until an event comes.
  double SleepSeconds() const;
  /// SleepSeconds() > 0.
  bool CanSleep() const { return SleepSeconds() > 0.0; }
  /// After the next drawing step, keep a copy of its pixels (read before present).
  void CaptureNext() { capture_ = true; }
  std::optional<Image> TakeCapture();

 private:
  FrameDraw frame_;
  std::uint64_t lastDigest_ = 0;
  bool haveDigest_ = false;
  bool force_ = true;
  bool lastDrew_ = false;
  bool capture_ = false;
  int draws_ = 0;
  std::optional<Image> captured_;
};

/// Offscreen RGBA surface drawn by the rasterizer.
class OffscreenBackend {
 public:
  OffscreenBackend(int width, int height);
  ~OffscreenBackend();
  OffscreenBackend(const OffscreenBackend&) = delete;
  OffscreenBackend& operator=(const OffscreenBackend&) = delete;

  RenderContext& context() { return *ctx_; }
  /// What was drawn last.
  Image ReadPixels() const { return ctx_->ReadPixels(); }
  int width() const;
  int height() const;

 private:
  SDL_Surface* surface_ = nullptr;
  std::unique_ptr<RenderContext> ctx_;
};

/// No display could be reached to open the window on (as opposed to a window
/// that the display refused, or a missing asset).
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A resizable SDL window. By default the rasterizer draws straight into the
/// window's surface and only the changed rectangles are presented; with
/// SDL_RENDER_DRIVER naming a driver other than "software" (e.g. "opengles2")
/// an SDL renderer of that driver draws instead. Feeds window events to the
/// engine's input and screen size.
class WindowBackend {
 public:
  /// Throws std::runtime_error when no window or renderer can be made.
  WindowBackend(int width, int height, const std::string& title);
  /// The SDL renderer the environment asks for, or nullptr for the rasterizer.
  static const char* RequestedRenderer();
  ~WindowBackend();
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  RenderContext& context() { return *ctx_; }
  SDL_Window* window() const { return window_; }
  /// Shows what the last frame changed; false when there was nothing to show
  /// (an unchanged frame) or it could not be shown.
  bool Present();
  /// Handles one event: input, resize, quit. Returns true when the picture
  /// must be drawn again (resize, expose).
  bool Handle(const SDL_Event& e);
  bool quitRequested() const { return quit_; }
  /// Name of the renderer SDL chose, or "raster" for our own.
  std::string rendererName() const;

 private:
  void UpdateScreenSize();
  /// A mouse position in window units as picture pixels.
  Vec2 ToPixels(int x, int y) const;
  /// Points the rasterizer at the window's (new) surface.
  void FetchSurface();
  SDL_Window* window_ = nullptr;
  // Drawn into when the window's surface has a layout the rasterizer does
  // not write; blitted to the window's surface on present.
  SDL_Surface* shadow_ = nullptr;
  std::unique_ptr<RenderContext> ctx_;
  Vec2 pointScale_{1.0f, 1.0f};  // picture pixels per window unit (high-DPI)
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool quit_ = false;
};

}  // namespace engine
