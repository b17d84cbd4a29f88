// The window backend's events: pointer buttons, touch as the primary pointer, wheel, resize, quit.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/media/Backend.h"

using namespace engine;

namespace {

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
  void Mouse(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    window->Handle(e);
  }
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
  EXPECT_TRUE(Input::GetMouseButton(1));
  Engine::Tick();
  Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 210);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{120, 210}));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2.0f;
  window->Handle(wheel);
  EXPECT_FLOAT_EQ(Input::mouseWheel(), 2.0f);
}

TEST_F(WindowFixture, FirstFingerIsThePrimaryPointerOthersAreIgnored) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{270, 240}));
  Engine::Tick();
  Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);  // a second finger
  Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{270, 240}));
  Finger(SDL_FINGERUP, 7, 1.0f, 0.5f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{540, 480}));
}

TEST_F(WindowFixture, ResizeAndQuit) {
  SDL_SetWindowSize(window->window(), 600, 800);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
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

}  // namespace
