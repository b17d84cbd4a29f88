#include "game/ui/Effects.h"

#include <cmath>
#include <numbers>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"

namespace decant {

void ConfettiBurst::Start() {
  for (engine::GameObject* child : gameObject()->children()) {
    auto* sprite = child->GetComponent<engine::SpriteRenderer>();
    if (sprite == nullptr) continue;
    const float angle = engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float v = speed * engine::Random::Range(0.45f, 1.0f);
    _pieces.push_back(
        {sprite, {std::cos(angle) * v, std::sin(angle) * v + speed * 0.4f}, engine::Random::Range(-540.0f, 540.0f)});
  }
}

void ConfettiBurst::Update() {
  const float dt = engine::Time::deltaTime();
  _age += dt;
  const float alpha = _age < fadeAfter ? 1.0f : std::max(0.0f, 1.0f - (_age - fadeAfter) / fadeTime);
  for (Piece& p : _pieces) {
    engine::GameObject* go = p.sprite->gameObject();
    p.velocity.y -= gravity * dt;
    p.velocity = p.velocity * (1.0f - 0.8f * dt);
    const engine::Vec3 pos = go->localPosition();
    go->SetLocalPosition({pos.x + p.velocity.x * dt, pos.y + p.velocity.y * dt, pos.z});
    go->SetLocalRotation(go->localRotation() * engine::Quat::FromAngleZ(p.spin * dt));
    p.sprite->color.a = alpha;
  }
  engine::Engine::MarkChanged();
}

void BobbingChildren::Update() {
  _time += engine::Time::deltaTime();
  const auto& children = gameObject()->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    auto* rect = children[i]->GetComponent<engine::RectTransform>();
    if (rect == nullptr) continue;
    const float phase = (_time / period - static_cast<float>(i) * 0.18f) * 2.0f * std::numbers::pi_v<float>;
    rect->animatedOffset = {0.0f, height * std::max(0.0f, std::sin(phase))};
  }
  engine::Engine::MarkChanged();
}

void StickToScreenPoint::Place() {
  engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr) return;
  const auto px = cam->pixelSize();
  const engine::Vec3 world = cam->ScreenToWorldPoint(
      {screenFraction.x * static_cast<float>(px.x), screenFraction.y * static_cast<float>(px.y), 0.0f});
  const engine::Vec3 pos = gameObject()->position();
  if (pos.x != world.x || pos.y != world.y) gameObject()->SetPosition({world.x, world.y, pos.z});
  if (scaleWithCamera && referenceCameraSize > 0.0f) {
    const float k = cam->orthographicSize / referenceCameraSize;
    const engine::Vec3 s{k, k, k};
    if (!(gameObject()->localScale() == s)) gameObject()->SetLocalScale(s);
  }
}

void RotateShine::OnEnable() {
  if (randomDirection) rotateDirection = engine::Random::Range(0.0f, 1.0f) > 0.5f ? -1 : 1;
}

void RotateShine::Update() {
  const float step = -(engine::Time::deltaTime() * speed * static_cast<float>(rotateDirection));
  gameObject()->SetLocalRotation(gameObject()->localRotation() * engine::Quat::FromAngleZ(step));
}

void TimedDestroy::Arm(float seconds) {
  engine::GameObject* self = gameObject();
  Invoke([self] { engine::Destroy(self); }, seconds);
}

}  // namespace decant
