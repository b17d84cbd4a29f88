/*
 * Finds the 2D colliders that cover a world point. Each collider joins a shared list when
 * constructed and leaves it when destroyed, so the list holds no pointers to destroyed ones. Both
 * queries filter that list by active state and layer mask, then call ContainsPoint. They rank hits
 * alike, by smaller z and then later creation.
 */
#include "engine/core/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
std::vector<Collider2D*>& Registry() {
  static auto* colliders = new std::vector<Collider2D*>();  // creation order; never destroyed
  return *colliders;
}

bool Eligible(const Collider2D* c, std::uint32_t mask) {
  if (!c->isActiveAndEnabled()) return false;
  const int layer = c->gameObject()->layer;
  // The range test must come before the shift, since shifting by a negative count or by 32 or more
  // is undefined.
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}
}  // namespace

Collider2D::Collider2D() {
  Registry().push_back(this);
}

Collider2D::~Collider2D() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool BoxCollider2D::ContainsPoint(Vec2 worldPoint) const {
  const GameObject* g = gameObject();
  if (!g) return false;
  const Vec3 s = g->lossyScale();
  if (s.x == 0.0f || s.y == 0.0f) return false;  // collapsed: covers nothing
  // Testing in local space lets the inverse transform deal with rotation and scale. With size.x 2
  // and offset.x 1 the box covers local x from 0 to 2, edges included.
  const Vec3 local = g->InverseTransformPoint(Vec3(worldPoint, g->position().z));
  const float dx = std::fabs(local.x - offset.x);
  const float dy = std::fabs(local.y - offset.y);
  return dx <= std::fabs(size.x) * 0.5f && dy <= std::fabs(size.y) * 0.5f;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 worldPoint, std::uint32_t layerMask) {
  std::vector<Collider2D*> hits;
  for (Collider2D* c : Registry()) {
    if (Eligible(c, layerMask) && c->ContainsPoint(worldPoint)) hits.push_back(c);
  }
  // Nearest the camera first; later-created first among equals.
  std::reverse(hits.begin(), hits.end());
  // The sort has to be stable to keep the reversed creation order among equal z.
  std::stable_sort(hits.begin(), hits.end(), [](const Collider2D* a, const Collider2D* b) {
    return a->gameObject()->position().z < b->gameObject()->position().z;
  });
  return hits;
}

Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint, std::uint32_t layerMask) {
  Collider2D* best = nullptr;
  float bestZ = 0.0f;
  for (Collider2D* c : Registry()) {
    if (!Eligible(c, layerMask) || !c->ContainsPoint(worldPoint)) continue;
    const float z = c->gameObject()->position().z;
    if (!best || z <= bestZ) {  // later in creation order wins ties
      best = c;
      bestZ = z;
    }
  }
  return best;
}

}  // namespace engine
