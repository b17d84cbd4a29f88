/*
 * Carries a frame from input to picture, drawn either into an offscreen surface or into an SDL
 * window. FrameStepper advances the UI and the engine, builds a frame description and submits it
 * only when its digest differs from the last one drawn or a draw is demanded. WindowBackend feeds
 * SDL events to Input and draws through an SDL renderer or by rasterizing into the window's
 * surface; Present then shows the result as a separate step. Both backends set the Screen size
 * from their pixels, and pointer positions are scaled to match.
 */
#include "engine/media/Backend.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/media/Animator.h"
#include "engine/media/UI.h"
#include "engine/platform/Platform.h"

namespace engine {

// ---- FrameStepper ----

bool FrameStepper::Step(RenderContext& ctx, float dt) {
  // Input, tick and build run in this order so that the picture already holds what this frame's
  // input and update changed.
  UI::ProcessPointer();
  Engine::Tick(dt);
  BuildFrame(frame_, ctx.width(), ctx.height());
  const std::uint64_t digest = frame_.Digest();
  // `haveDigest_` covers the first frame, when there is no earlier digest to compare. A pending
  // capture forces a draw so that the pixels read back belong to this frame.
  lastDrew_ = force_ || capture_ || !haveDigest_ || digest != lastDigest_;
  if (lastDrew_) {
    if (force_) ctx.Invalidate();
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
  // Cleared last, so a change marked between frames, such as by a window resize, lasts through the
  // whole next step.
  Engine::ClearChanged();
  return lastDrew_;
}

double FrameStepper::SleepSeconds() const {
  // A frame that was drawn suggests more movement to come, so the loop may rest only after an
  // unchanged one, with no animation playing and the button up.
  if (lastDrew_ || Animator::AnyPlaying() || Input::GetMouseButton(0)) return 0.0;
  return Engine::SecondsUntilWork();
}

std::optional<Image> FrameStepper::TakeCapture() {
  // Moving from an optional leaves it engaged, so without the reset below the next call would hand
  // out an emptied image.
  std::optional<Image> out = std::move(captured_);
  captured_.reset();
  return out;
}

// ---- OffscreenBackend ----

OffscreenBackend::OffscreenBackend(int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("offscreen size must be positive");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) throw std::runtime_error(std::string("cannot make offscreen surface: ") + SDL_GetError());
  ctx_ = std::make_unique<RenderContext>(surface_);
  Screen::SetSize(width, height);
}

OffscreenBackend::~OffscreenBackend() {
  // The context draws into the surface, so it has to go first.
  ctx_.reset();
  SDL_FreeSurface(surface_);
}

int OffscreenBackend::width() const {
  return surface_->w;
}
int OffscreenBackend::height() const {
  return surface_->h;
}

// ---- WindowBackend ----

WindowBackend::WindowBackend(int width, int height, const std::string& title) {
  // Touch and mouse arrive separately; neither is turned into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  const char* renderer = RequestedRenderer();
  // The rasterizer needs the window's plain framebuffer, not one that SDL
  // puts through GL (much dearer to start where GL is itself software).
  // SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
  if (!renderer) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw NoDisplayError(std::string("cannot start video: ") + SDL_GetError());
  }
  // When the display cannot be reached SDL quietly falls back to a driver that
  // shows nothing; a window nobody can see is an error unless it was asked for.
  const char* chosen = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool invisible = chosen && (SDL_strcmp(chosen, "offscreen") == 0 || SDL_strcmp(chosen, "dummy") == 0);
  // The driver must match the request: "dummy" running because SDL_VIDEODRIVER says "dummy" is
  // accepted, while "dummy" with the variable unset is refused.
  if (invisible && !(asked && SDL_strcasecmp(asked, chosen) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw NoDisplayError(std::string("cannot reach a display (only the invisible \"") + chosen +
                         "\" video driver started)");
  }
  // High-DPI: the picture has the display's own pixels (a phone's three per
  // page pixel), and pointer positions are scaled to them.
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  if (!renderer) {
    try {
      FetchSurface();
    } catch (...) {
      // The destructor does not run when a constructor throws, so the window and any shadow
      // surface are released by hand.
      SDL_FreeSurface(shadow_);
      SDL_DestroyWindow(window_);
      throw;
    }
  } else {
    // No vsync: the loop paces itself.
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Without an accelerated renderer, whatever SDL offers is accepted.
    if (!r) r = SDL_CreateRenderer(window_, -1, 0);
    if (!r) {
      // Copied before the window is destroyed, since that call may change SDL's error text.
      std::string err = SDL_GetError();
      SDL_DestroyWindow(window_);
      throw std::runtime_error("cannot make a renderer: " + err);
    }
    ctx_ = std::make_unique<RenderContext>(r, /*owned=*/true);
  }
  UpdateScreenSize();
}

// The environment comes before the platform's default. Null selects the engine's own rasterizer,
// and so does "software", which therefore never reaches SDL's software renderer.
const char* WindowBackend::RequestedRenderer() {
  const char* drv = SDL_getenv("SDL_RENDER_DRIVER");
  if (!drv || !*drv) drv = platform::DefaultRenderer();
  if (!drv || !*drv || SDL_strcasecmp(drv, "software") == 0) return nullptr;
  return drv;
}

// Points the context at the window's current surface, and must run again after a resize because
// SDL drops the old one. If the rasterizer cannot draw in the window's pixel format, it draws into
// a shadow surface that Present copies across.
void WindowBackend::FetchSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) throw std::runtime_error(std::string("cannot get the window's surface: ") + SDL_GetError());
  SDL_Surface* target = surface;
  if (!RenderContext::CanDrawInto(surface->format)) {
    // The shadow is reused while the size stays the same. Freeing a null surface is harmless,
    // which covers the first call.
    if (!shadow_ || shadow_->w != surface->w || shadow_->h != surface->h) {
      SDL_FreeSurface(shadow_);
      shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!shadow_) throw std::runtime_error(std::string("cannot make a drawing surface: ") + SDL_GetError());
      // The copy to the window must overwrite pixels, not blend them by their alpha.
      SDL_SetSurfaceBlendMode(shadow_, SDL_BLENDMODE_NONE);
    }
    target = shadow_;
  } else if (shadow_) {
    SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
  }
  // An existing context is kept and only given the new target.
  if (ctx_) {
    ctx_->SetSurface(target);
  } else {
    ctx_ = std::make_unique<RenderContext>(target);
  }
}

WindowBackend::~WindowBackend() {
  // Released before the shadow and the window it draws to.
  ctx_.reset();
  SDL_FreeSurface(shadow_);
  if (window_) SDL_DestroyWindow(window_);
}

std::string WindowBackend::rendererName() const {
  if (!ctx_->sdl()) return "raster";
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(ctx_->sdl(), &info) != 0) return "?";
  return info.name;
}

bool WindowBackend::Present() {
  if (ctx_->sdl()) {
    SDL_RenderPresent(ctx_->sdl());
    return true;
  }
  const std::vector<SDL_Rect>& rects = ctx_->changed();
  // On the raster path, false can simply mean that nothing changed and there was nothing to show.
  if (rects.empty()) return false;
  if (shadow_) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    // Each rectangle is a copy because SDL_BlitSurface writes the clipped area back into its
    // destination argument; the originals are still needed for the update below.
    for (SDL_Rect r : rects) SDL_BlitSurface(shadow_, &r, surface, &r);
  }
  return SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0;
}

void WindowBackend::UpdateScreenSize() {
  Screen::SetSize(ctx_->width(), ctx_->height());
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // Picture pixels per window point: a 540-point window with 1620 pixels gives 3, so x = 100
  // becomes 300. A side reported as zero falls back to 1.
  pointScale_ = Vec2{w > 0 ? static_cast<float>(ctx_->width()) / static_cast<float>(w) : 1.0f,
                     h > 0 ? static_cast<float>(ctx_->height()) / static_cast<float>(h) : 1.0f};
}

Vec2 WindowBackend::ToPixels(int x, int y) const {
  return Vec2{static_cast<float>(x) * pointScale_.x, static_cast<float>(y) * pointScale_.y};
}

// Returns true for the events that invalidated the picture, which are a size change, an expose and
// a restore. Input events return false, and a request to close is only noted in `quit_`.
bool WindowBackend::Handle(const SDL_Event& e) {
  auto toButton = [](Uint8 b) {
    // SDL numbers the middle button before the right one, so the mapping is spelled out; other
    // buttons give -1 and are ignored.
    return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
  };
  switch (e.type) {
    case SDL_QUIT: quit_ = true; return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        if (!ctx_->sdl()) FetchSurface();  // the old surface is gone with the old size
        ctx_->Invalidate();
        UpdateScreenSize();
        Engine::MarkChanged();
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
        // The size is unchanged here, so the surface stays and only its content has to be drawn
        // again.
        ctx_->Invalidate();
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      return false;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        Input::FeedPointerPosition(ToPixels(e.motion.x, e.motion.y));
      }
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = toButton(e.button.button);
      if (b < 0 || e.button.which == SDL_TOUCH_MOUSEID) return false;
      // The position goes in before the button, so the press counts at the place clicked even
      // without a preceding motion event.
      Input::FeedPointerPosition(ToPixels(e.button.x, e.button.y));
      Input::FeedButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      return false;
    }
    case SDL_MOUSEWHEEL: Input::FeedWheel(e.wheel.preciseY); return false;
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
      // SDL gives finger positions as fractions of the window, so they are multiplied by the
      // picture size and not by `pointScale_`: 0.5 on a 1080-pixel width is 540.
      const Vec2 p{e.tfinger.x * static_cast<float>(Screen::width()),
                   e.tfinger.y * static_cast<float>(Screen::height())};
      if (e.type == SDL_FINGERMOTION) {
        Input::FeedPointerPosition(p);
      } else {
        Input::FeedPrimary(p, e.type == SDL_FINGERDOWN);
        // From here the next finger to go down becomes the primary one; a finger already resting
        // on the screen does not take over.
        if (e.type == SDL_FINGERUP) fingerDown_ = false;
      }
      return false;
    }
    default: return false;
  }
}

}  // namespace engine
