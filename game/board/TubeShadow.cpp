#include "game/board/TubeShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/Tube.h"

namespace decant {

float ShadowStrength(float rise, float fadeHeight) {
  if (!(fadeHeight > 0.0f)) return rise == 0.0f ? 1.0f : 0.0f;
  const float t = std::clamp(std::fabs(rise) / fadeHeight, 0.0f, 1.0f);
  return 1.0f - t * t * (3.0f - 2.0f * t);
}

void TubeShadow::Follow() {
  if (!parts.tube || !parts.sprite) return;
  const engine::Vec3 at = parts.tube->gameObject()->position();
  const engine::Vec2 table = parts.tube->TablePoint();
  const float strength = ShadowStrength(at.y - table.y, parts.fadeHeight);
  parts.sprite->enabled = strength > 0.0f;
  if (!parts.sprite->enabled) return;
  engine::GameObject* self = gameObject();
  self->SetPosition({table.x, table.y - parts.footDrop, at.z});
  self->SetRotation(engine::Quat::Identity());
  engine::Color c = parts.color;
  c.a *= strength;
  parts.sprite->color = c;
}

}  // namespace decant
