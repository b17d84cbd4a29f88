// The window backend's events (pointer buttons, touch as the primary pointer,
// wheel, resize, quit) and its drawing: the rasterizer draws into the window's
// surface and presents only what changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/media/Backend.h"

using namespace engine;

namespace {

// Feeds hand-made SDL events straight to a window backend and checks what arrives in Input, Screen
// and the quit flag, then reads back what the rasterizer presents. The fixture resets the engine
// and starts SDL video before it creates a 540 by 960 window; teardown destroys the window first,
// while the video subsystem it belongs to is still up. The drawing test runs from DrawBox to the
// context's changed rectangles, then Present, then the saved BMP. Its frames build on each other,
// so their order matters.
struct WindowFixture : ::testing::Test {
  std::unique_ptr<WindowBackend> window;
  void SetUp() override {
    Engine::ResetForTests();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // the dummy driver in tests
    window = std::make_unique<WindowBackend>(540, 960, "test");
  }
  void TearDown() override {
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Engine::ResetForTests();
  }
  // Fills only the button member of the event union, so it suits button up and down types; motion
  // and wheel events keep their data in other members.
  void Mouse(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    window->Handle(e);
  }
  // SDL gives finger positions as fractions of the window: 0.5, 0.25 on 540 by 960 is pixel 270,
  // 240.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    window->Handle(e);
  }
};

TEST_F(WindowFixture, MouseButtonsAndWheelReachInput) {
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{100, 200}));
  Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 200);
  // SDL numbers the left button 1 and the right 3, Input numbers them 0 and 1, so the backend has
  // to translate.
  EXPECT_TRUE(Input::GetMouseButton(1));
  Engine::Tick();
  Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 210);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{120, 210}));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // The whole-step field y stays 0, so the expected 2.0 can only come from preciseY.
  wheel.wheel.preciseY = 2.0f;
  window->Handle(wheel);
  EXPECT_FLOAT_EQ(Input::mouseWheel(), 2.0f);
}

TEST_F(WindowFixture, FirstFingerIsThePrimaryPointerOthersAreIgnored) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{270, 240}));
  // After this tick the first press is no longer new, so a true GetMouseButtonDown below could
  // only come from the second finger.
  Engine::Tick();
  Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);  // a second finger
  Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{270, 240}));
  // Lifting the finger moves the pointer too: 1.0, 0.5 becomes 540, 480, an x one past the last
  // pixel column.
  Finger(SDL_FINGERUP, 7, 1.0f, 0.5f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{540, 480}));
}

TEST_F(WindowFixture, ResizeAndQuit) {
  SDL_SetWindowSize(window->window(), 600, 800);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // The event's own size fields are left at 0, so the new 600 by 800 has to be read from the
  // window.
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  EXPECT_TRUE(window->Handle(e));  // the picture must be drawn again
  EXPECT_EQ(Screen::width(), 600);
  EXPECT_EQ(Screen::height(), 800);
  EXPECT_FALSE(window->quitRequested());
  SDL_Event q{};
  q.type = SDL_QUIT;
  window->Handle(q);
  EXPECT_TRUE(window->quitRequested());
}

// Draws a plain rectangle on black through the window's context.
void DrawBox(WindowBackend& w, float x0, float y0, float x1, float y1, SDL_Color c) {
  DrawList list;
  // Corners run from bottom left round to top left, with y growing downwards. The empty texture
  // and zero uv leave just the plain colour.
  const SDL_FPoint pos[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}, uv[4] = {};
  list.AddQuad(Texture{}, pos, uv, c);
  // Each call describes a whole picture, background and one box, so a box from an earlier call has
  // to vanish unless it is drawn again.
  w.context().Draw(SDL_Color{0, 0, 0, 255}, list);
}

// Overlapping rectangles would be counted twice, so the exact totals expected below also require
// that they do not overlap.
long long Area(const std::vector<SDL_Rect>& rects) {
  long long a = 0;
  for (const SDL_Rect& r : rects) a += static_cast<long long>(r.w) * r.h;
  return a;
}

// The dummy driver writes every presented picture to a BMP file in the
// working folder when SDL_VIDEO_DUMMY_SAVE_FRAMES is set: what reached the
// "display" can be read back.
TEST_F(WindowFixture, TheRasterizerPresentsWhatChangedOnTheWindow) {
  EXPECT_EQ(window->rendererName(), "raster");
  EXPECT_EQ(window->context().surface(), SDL_GetWindowSurface(window->window()));
  const std::filesystem::path dir = mediatest::TempPath("window-frames");
  // Pictures left by an earlier run would upset the frame counts.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
  auto frames = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".bmp";
    return n;
  };
  auto lastFrame = [&] {
    // Takes the greatest path, which is the newest picture as long as the file names sort in the
    // order they were written.
    std::filesystem::path last;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".bmp" && e.path() > last) last = e.path();
    return LoadImageFile(last.string());
  };

  DrawBox(*window, 10, 10, 30, 40, {255, 0, 0, 255});
  EXPECT_EQ(Area(window->context().changed()), 540 * 960);  // the first frame whole
  EXPECT_TRUE(window->Present());
  EXPECT_EQ(frames(), 1);
  Image shown = lastFrame();
  EXPECT_EQ(shown.At(20, 20), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(shown.At(40, 20), (Rgba8{0, 0, 0, 255}));

  DrawBox(*window, 10, 10, 30, 40, {255, 0, 0, 255});  // the same again
  EXPECT_TRUE(window->context().changed().empty());
  EXPECT_FALSE(window->Present());
  EXPECT_EQ(frames(), 1);

  DrawBox(*window, 100, 10, 120, 40, {0, 255, 0, 255});  // moved and recoloured
  // The old box to clear and the new one to paint are 20 by 30 each, 1200 pixels together. The
  // limit of 51840 leaves room for coarser rectangles but not for a full redraw.
  EXPECT_LT(Area(window->context().changed()), 540 * 960 / 10);
  EXPECT_TRUE(window->Present());
  shown = lastFrame();
  EXPECT_EQ(shown.At(20, 20), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(shown.At(110, 20), (Rgba8{0, 255, 0, 255}));
  EXPECT_TRUE(window->context().ReadPixels().At(110, 20) == shown.At(110, 20));

  // A resize: the window's new surface, drawn whole.
  SDL_SetWindowSize(window->window(), 300, 400);
  // SDL discards the window's surface on a resize, so the backend must hear of it before the next
  // draw.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  EXPECT_TRUE(window->Handle(e));
  EXPECT_EQ(window->context().width(), 300);
  DrawBox(*window, 100, 10, 120, 40, {0, 255, 0, 255});
  // The box is the same as in the last frame, yet all 120000 pixels count as changed, because the
  // new surface holds nothing of the old picture.
  EXPECT_EQ(Area(window->context().changed()), 300 * 400);
  EXPECT_TRUE(window->Present());
  shown = lastFrame();
  EXPECT_EQ(shown.width(), 300);
  EXPECT_EQ(shown.At(110, 20), (Rgba8{0, 255, 0, 255}));

  unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
  // Step out of the folder before deleting it, so that later tests do not run in a working folder
  // that is gone.
  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
}

}  // namespace
