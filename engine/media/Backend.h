#pragma once
// The two ways a frame reaches pixels: an SDL window, or an offscreen surface
// drawn by SDL's software renderer (headless runs and tests; deterministic).
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
  /// Nothing will change until some input arrives: the last step drew
  /// nothing new, the engine has no routine, wait, delayed call or scene load
  /// pending, no animator moves and the pointer is not held. The window loop
  /// then sleeps until an event comes.
  bool CanSleep() const;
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

/// Offscreen RGBA surface + software renderer.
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

/// A resizable SDL window and its renderer (accelerated when available, else
/// SDL's default; SDL_RENDER_DRIVER picks one). Feeds window events to the
/// engine's input and screen size.
class WindowBackend {
 public:
  /// Throws std::runtime_error when no window or renderer can be made.
  WindowBackend(int width, int height, const std::string& title);
  ~WindowBackend();
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  RenderContext& context() { return *ctx_; }
  SDL_Window* window() const { return window_; }
  void Present();
  /// Handles one event: input, resize, quit. Returns true when the picture
  /// must be drawn again (resize, expose).
  bool Handle(const SDL_Event& e);
  bool quitRequested() const { return quit_; }
  /// Name of the renderer SDL chose.
  std::string rendererName() const;

 private:
  void UpdateScreenSize();
  SDL_Window* window_ = nullptr;
  std::unique_ptr<RenderContext> ctx_;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool quit_ = false;
};

}  // namespace engine
