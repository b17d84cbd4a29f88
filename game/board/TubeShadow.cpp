#include "game/board/TubeShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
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
  const engine::GameObject* tube = parts.tube->gameObject();
  const Pose now{tube->position(), tube->rotation(), parts.tube->TablePoint()};
  // A tube at rest leaves its shadow as it is: nothing to work out or draw again.
  if (_laidOut && now == _last) return;
  _laidOut = true;
  _last = now;
  const float strength = ShadowStrength(now.at.y - now.table.y, parts.fadeHeight);
  engine::Color c = parts.color;
  c.a *= strength;
  parts.sprite->enabled = strength > 0.0f;
  parts.sprite->color = c;
  engine::Engine::MarkChanged();
  if (!parts.sprite->enabled) return;
  // A child of the tube, so laid out again after every move of the tube.
  engine::GameObject* self = gameObject();
  self->SetPosition({now.table.x, now.table.y - parts.footDrop, now.at.z});
  self->SetRotation(engine::Quat::Identity());
}

}  // namespace decant
