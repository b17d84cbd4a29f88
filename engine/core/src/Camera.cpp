/*
 * Converts points between screen pixels and world space for an orthographic view, and keeps a
 * registry of live cameras for lookups. Construction and destruction maintain that registry, which
 * main() and allCameras() filter by active state. Both conversions take their scale from
 * pixelSize() and aspect(), so they share one pixel convention.
 */
#include "engine/core/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
  static auto* cams = new std::vector<Camera*>();  // never destroyed (see State)
  return *cams;
}
}  // namespace

Camera::Camera() {
  Registry().push_back(this);
}

Camera::~Camera() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Vec2i Camera::pixelSize() const {
  // An override with either side zero or negative is ignored in favour of the screen size.
  if (targetSize && targetSize->x > 0 && targetSize->y > 0) return *targetSize;
  return {Screen::width(), Screen::height()};
}

float Camera::aspect() const {
  const Vec2i p = pixelSize();
  return p.y > 0 ? static_cast<float>(p.x) / static_cast<float>(p.y) : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Vec2i px = pixelSize();
  const float w = static_cast<float>(std::max(px.x, 1));
  const float h = static_cast<float>(std::max(px.y, 1));
  const float halfH = orthographicSize;
  const float halfW = orthographicSize * aspect();
  // Pixel y grows downward, so y is flipped: at 540 x 960 with orthographicSize 5, pixel (0, 0)
  // gives x -2.8125, y 5.
  const Vec3 offset{(screen.x / w * 2.0f - 1.0f) * halfW, (1.0f - screen.y / h * 2.0f) * halfH, screen.z};
  const GameObject* g = gameObject();
  return g ? g->position() + g->rotation().Rotate(offset) : offset;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec2i px = pixelSize();
  const float w = static_cast<float>(std::max(px.x, 1));
  const float h = static_cast<float>(std::max(px.y, 1));
  // Zero would divide by zero below, so 1 replaces it.
  const float halfH = orthographicSize != 0.0f ? orthographicSize : 1.0f;
  const float halfW = halfH * aspect();
  const GameObject* g = gameObject();
  const Vec3 local = g ? g->rotation().Inverse().Rotate(world - g->position()) : world;
  return {(local.x / halfW + 1.0f) * 0.5f * w, (1.0f - local.y / halfH) * 0.5f * h, local.z};
}

Camera* Camera::main() {
  // Registry order is creation order, so the oldest match wins.
  for (Camera* c : Registry()) {
    if (c->isActiveAndEnabled() && c->gameObject()->tag == kMainTag) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry()) {
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  // Stable, so cameras of equal depth keep creation order.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace engine
