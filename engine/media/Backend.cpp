#include "engine/media/Backend.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/media/Animator.h"
#include "engine/media/UI.h"

namespace engine {

// ---- FrameStepper ----

bool FrameStepper::Step(RenderContext& ctx, float dt) {
  UI::ProcessPointer();
  Engine::Tick(dt);
  BuildFrame(frame_, ctx.width(), ctx.height());
  const std::uint64_t digest = frame_.Digest();
  lastDrew_ = force_ || capture_ || !haveDigest_ || digest != lastDigest_;
  if (lastDrew_) {
    SubmitFrame(ctx, frame_);
    ++draws_;
    lastDigest_ = digest;
    haveDigest_ = true;
    force_ = false;
    if (capture_) {
      captured_ = ctx.ReadPixels();
      capture_ = false;
    }
  }
  Engine::ClearChanged();
  return lastDrew_;
}

bool FrameStepper::CanSleep() const {
  return !lastDrew_ && !Engine::HasPendingWork() && !Animator::AnyPlaying() && !Input::GetMouseButton(0);
}

std::optional<Image> FrameStepper::TakeCapture() {
  std::optional<Image> out = std::move(captured_);
  captured_.reset();
  return out;
}

// ---- OffscreenBackend ----

OffscreenBackend::OffscreenBackend(int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("offscreen size must be positive");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) throw std::runtime_error(std::string("cannot make offscreen surface: ") + SDL_GetError());
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
  if (!r) {
    SDL_FreeSurface(surface_);
    throw std::runtime_error(std::string("cannot make software renderer: ") + SDL_GetError());
  }
  ctx_ = std::make_unique<RenderContext>(r, /*owned=*/true);
  Screen::SetSize(width, height);
}

OffscreenBackend::~OffscreenBackend() {
  ctx_.reset();
  SDL_FreeSurface(surface_);
}

int OffscreenBackend::width() const { return surface_->w; }
int OffscreenBackend::height() const { return surface_->h; }

// ---- WindowBackend ----

WindowBackend::WindowBackend(int width, int height, const std::string& title) {
  // Touch and mouse arrive separately; neither is turned into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Asked for the software renderer: then the window's framebuffer need not go
  // through GL either (much cheaper to start where GL is itself software).
  // SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
  if (const char* drv = SDL_getenv("SDL_RENDER_DRIVER"); drv && SDL_strcasecmp(drv, "software") == 0) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("cannot start video: ") + SDL_GetError());
  }
  // When the display cannot be reached SDL quietly falls back to a driver that
  // shows nothing; a window nobody can see is an error unless it was asked for.
  const char* chosen = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool invisible = chosen && (SDL_strcmp(chosen, "offscreen") == 0 || SDL_strcmp(chosen, "dummy") == 0);
  if (invisible && !(asked && SDL_strcasecmp(asked, chosen) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(std::string("cannot reach a display (only the invisible \"") + chosen +
                             "\" video driver started)");
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  // No vsync: without a GPU there is none, and the loop paces itself.
  SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!r) r = SDL_CreateRenderer(window_, -1, 0);
  if (!r) {
    std::string err = SDL_GetError();
    SDL_DestroyWindow(window_);
    throw std::runtime_error("cannot make a renderer: " + err);
  }
  ctx_ = std::make_unique<RenderContext>(r, /*owned=*/true);
  UpdateScreenSize();
}

WindowBackend::~WindowBackend() {
  ctx_.reset();
  if (window_) SDL_DestroyWindow(window_);
}

std::string WindowBackend::rendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(ctx_->sdl(), &info) != 0) return "?";
  return info.name;
}

void WindowBackend::Present() { SDL_RenderPresent(ctx_->sdl()); }

void WindowBackend::UpdateScreenSize() { Screen::SetSize(ctx_->width(), ctx_->height()); }

bool WindowBackend::Handle(const SDL_Event& e) {
  auto toButton = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        UpdateScreenSize();
        Engine::MarkChanged();
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED) return true;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      return false;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        Input::FeedPointerPosition(Vec2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      }
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = toButton(e.button.button);
      if (b < 0 || e.button.which == SDL_TOUCH_MOUSEID) return false;
      Input::FeedPointerPosition(Vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      Input::FeedButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      return false;
    }
    case SDL_MOUSEWHEEL:
      Input::FeedWheel(e.wheel.preciseY);
      return false;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // The first finger down is the primary pointer until it lifts.
      if (e.type == SDL_FINGERDOWN && !fingerDown_) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
      } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
        return false;
      }
      const Vec2 p{e.tfinger.x * static_cast<float>(Screen::width()), e.tfinger.y * static_cast<float>(Screen::height())};
      if (e.type == SDL_FINGERMOTION) {
        Input::FeedPointerPosition(p);
      } else {
        Input::FeedPrimary(p, e.type == SDL_FINGERDOWN);
        if (e.type == SDL_FINGERUP) fingerDown_ = false;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace engine
