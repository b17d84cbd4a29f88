/*
 * Runs the engine without a window, frame by frame. Pointer calls only feed Input; the game reacts
 * when Step passes the offscreen context to the stepper. Engine and UI state is process-wide, so
 * drivers must not overlap: creating or destroying one resets the other's.
 */
#include "engine/media/HeadlessDriver.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/media/UI.h"

namespace engine {

HeadlessDriver::HeadlessDriver(int width, int height) {
  Engine::ResetForTests();
  UI::Reset();
  Time::SetFixedStep(1.0f / 60.0f);
  backend_ = std::make_unique<OffscreenBackend>(width, height);
}

HeadlessDriver::~HeadlessDriver() {
  Engine::ResetForTests();
  UI::Reset();
}

void HeadlessDriver::BuildScene(std::function<void()> build, const std::string& name) {
  SceneManager::Register(name, std::move(build));
  SceneManager::LoadSceneNow(name);
}

void HeadlessDriver::LoadScene(const std::string& name) {
  SceneManager::LoadSceneNow(name);
}

// Zero or a negative count runs nothing; Step(60) advances one second of game time.
void HeadlessDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) stepper_.Step(backend_->context(), 1.0f / 60.0f);
}

void HeadlessDriver::PointerDown(Vec2 p) {
  Input::FeedPrimary(p, true);
}
void HeadlessDriver::PointerUp(Vec2 p) {
  Input::FeedPrimary(p, false);
}

void HeadlessDriver::PressAtScreen(Vec2 p) {
  PointerDown(p);
  Step(1);
  PointerUp(p);
  Step(1);
}

void HeadlessDriver::PressAtWorld(Vec2 world) {
  Camera* cam = Camera::main();
  if (!cam) throw InvalidOperationError("PressAtWorld needs a main camera");
  // Converted once, before any frame runs, so press and release share one screen point even if the
  // first frame moves the camera.
  const Vec3 s = cam->WorldToScreenPoint(Vec3{world.x, world.y, 0.0f});
  PressAtScreen(Vec2{s.x, s.y});
}

Image HeadlessDriver::ReadPixels() const {
  return backend_->ReadPixels();
}

void HeadlessDriver::SaveScreenshot(const std::string& path) const {
  SavePng(ReadPixels(), path);
}

}  // namespace engine
