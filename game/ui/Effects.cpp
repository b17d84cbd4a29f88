/*
 * Moves decorations by elapsed time and camera state. The confetti fixes its origin and throws
 * once in Start, then Update advances every piece from its stored position and velocity. The
 * screen-bound sprites are placed again on enable and after each frame's updates, while the shine
 * and the timed removal work on their own object alone.
 */
#include "game/ui/Effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/UI.h"

namespace decant {

// Without a canvas or a main camera the origin stays at (0, 0), the layout's bottom-left corner.
// Children lacking an image or a rect are left where they are.
void ConfettiBurst::Start() {
  auto* canvas = GetComponent<engine::Canvas>();
  engine::Camera* cam = engine::Camera::main();
  if (canvas != nullptr && cam != nullptr) {
    // The camera counts screen pixels from the top-left, the layout from the bottom-left.
    const engine::Vec3 px = cam->WorldToScreenPoint(gameObject()->position());
    const float k = canvas->scaleFactor();
    // On a screen 2000 pixels high at scale 2, a point 500 from the top lies 750 layout units
    // above the bottom.
    _origin = {px.x / k, (static_cast<float>(engine::Screen::height()) - px.y) / k};
  }
  for (engine::GameObject* child : gameObject()->children()) {
    auto* image = child->GetComponent<engine::UIImage>();
    auto* rect = child->GetComponent<engine::RectTransform>();
    if (image == nullptr || rect == nullptr) continue;
    // Anchoring to the bottom-left corner makes anchoredPosition use the same coordinates as the
    // origin.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->anchoredPosition = _origin;
    // Mostly upwards and outwards, so the pieces rain down over the card.
    const float angle = engine::Random::Range(0.15f, 0.85f) * std::numbers::pi_v<float>;
    const float v = speed * engine::Random::Range(0.4f, 1.0f);
    // Angles run from 27 to 153 degrees, so the sine is positive and each piece starts upwards, to
    // either side. The stored pointers are not owned: the children must live as long as the
    // updates run.
    _pieces.push_back(
        {rect, image, _origin, {std::cos(angle) * v, std::sin(angle) * v}, engine::Random::Range(0.8f, 2.4f)});
  }
}

void ConfettiBurst::Update() {
  const float dt = engine::Time::deltaTime();
  _age += dt;
  // With the default times, alpha is 1 until 2.4 seconds, 0.5 at 3.0 and 0 from 3.6 on.
  const float alpha = _age < fadeAfter ? 1.0f : std::max(0.0f, 1.0f - (_age - fadeAfter) / fadeTime);
  for (Piece& p : _pieces) {
    // Gravity is added before drag, so drag also limits the falling speed. The floor at zero below
    // keeps a long frame, over 0.4 seconds at drag 2.5, from reversing the motion.
    p.velocity.y -= gravity * dt;
    // Air holds them back: they drift down slowly once the throw is spent.
    p.velocity = p.velocity * std::max(0.0f, 1.0f - drag * dt);
    p.at = {p.at.x + p.velocity.x * dt, p.at.y + p.velocity.y * dt};
    p.rect->anchoredPosition = p.at;
    // The cosine's size becomes the width, imitating a turning piece; the 0.15 floor keeps it from
    // vanishing edge-on.
    const float flip = std::cos(2.0f * std::numbers::pi_v<float> * p.flutter * _age);
    p.rect->gameObject()->SetLocalScale({std::max(0.15f, std::abs(flip)), 1.0f, 1.0f});
    p.image->color.a = alpha;
  }
  engine::Engine::MarkChanged();
}

// Position and scale are written only when they differ, and the object's own depth is kept.
void StickToScreenPoint::Place() {
  engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr) return;
  const auto px = cam->pixelSize();
  const engine::Vec3 world = cam->ScreenToWorldPoint(
      {screenFraction.x * static_cast<float>(px.x), screenFraction.y * static_cast<float>(px.y), 0.0f});
  const engine::Vec3 pos = gameObject()->position();
  if (pos.x != world.x || pos.y != world.y) gameObject()->SetPosition({world.x, world.y, pos.z});
  if (scaleWithCamera && referenceCameraSize > 0.0f) {
    // A camera size of 10 against a reference of 5 doubles the object, so it fills the same share
    // of the view.
    const float k = cam->orthographicSize / referenceCameraSize;
    const engine::Vec3 s{k, k, k};
    if (!(gameObject()->localScale() == s)) gameObject()->SetLocalScale(s);
  }
}

void RotateShine::OnEnable() {
  if (randomDirection) rotateDirection = engine::Random::Range(0.0f, 1.0f) > 0.5f ? -1 : 1;
}

void RotateShine::Update() {
  // At 45 degrees per second, a frame of 1/60 second turns the object by 0.75 degrees.
  const float step = -(engine::Time::deltaTime() * speed * static_cast<float>(rotateDirection));
  gameObject()->SetLocalRotation(gameObject()->localRotation() * engine::Quat::FromAngleZ(step));
}

void TimedDestroy::Arm(float seconds) {
  engine::GameObject* self = gameObject();
  Invoke([self] { engine::Destroy(self); }, seconds);
}

}  // namespace decant
