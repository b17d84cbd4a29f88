/*
 * Holds one process-wide snapshot of pointer, buttons, wheel and screen size, which the Feed
 * functions write and the getters read. Button edges and wheel movement pile up until EndFrame
 * clears them, so it must run after the frame's readers and before the next events are fed. Held
 * buttons and the pointer position carry over.
 */
#include "engine/core/Input.h"

#include "engine/core/src/State.h"

namespace engine {

namespace {
struct InputState {
  bool held[Input::kButtons] = {};
  bool down[Input::kButtons] = {};
  bool up[Input::kButtons] = {};
  Vec2 pos{};
  float wheel = 0.0f;
};
InputState g_in;
int g_width = 540;
int g_height = 960;

bool Valid(int b) {
  return b >= 0 && b < Input::kButtons;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
  return Valid(button) && g_in.down[button];
}
bool Input::GetMouseButton(int button) {
  return Valid(button) && g_in.held[button];
}
bool Input::GetMouseButtonUp(int button) {
  return Valid(button) && g_in.up[button];
}
Vec2 Input::mousePosition() {
  return g_in.pos;
}
float Input::mouseWheel() {
  return g_in.wheel;
}

void Input::FeedPointerPosition(Vec2 screenPixels) {
  g_in.pos = screenPixels;
}

// An edge is recorded when the held state really changes, so a repeated press adds no second down.
// A press and release fed within one frame leave both edges set.
void Input::FeedButton(int button, bool isDown) {
  if (!Valid(button)) return;
  if (isDown && !g_in.held[button]) {
    g_in.held[button] = true;
    g_in.down[button] = true;
  } else if (!isDown && g_in.held[button]) {
    g_in.held[button] = false;
    g_in.up[button] = true;
  }
}

void Input::FeedPrimary(Vec2 screenPixels, bool isDown) {
  FeedPointerPosition(screenPixels);
  FeedButton(0, isDown);
}

void Input::FeedWheel(float delta) {
  g_in.wheel += delta;
}

void Input::EndFrame() {
  for (int i = 0; i < kButtons; ++i) {
    g_in.down[i] = false;
    g_in.up[i] = false;
  }
  g_in.wheel = 0.0f;
}

void Input::Reset() {
  g_in = InputState{};
}

int Screen::width() {
  return g_width;
}
int Screen::height() {
  return g_height;
}
void Screen::SetSize(int width, int height) {
  // Sizes of zero or less are ignored, and an unchanged size does not raise the changed flag.
  if (width > 0 && height > 0 && (width != g_width || height != g_height)) {
    g_width = width;
    g_height = height;
    detail::S().changed = true;
  }
}

void detail::ResetInput() {
  Input::Reset();
  g_width = 540;
  g_height = 960;
}

}  // namespace engine
