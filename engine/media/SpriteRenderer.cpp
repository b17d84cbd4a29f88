/*
 * Keeps the registries of live renderers and the table of sorting layers that decide what is drawn
 * and in which order. Constructors append and destructors remove, so both lists stay in creation
 * order; a SpriteRenderer is in both, through its base class and its own constructor.
 */
#include "engine/media/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names{"Default", "Front"};
  return names;
}

std::vector<SpriteRenderer*>& Registry() {
  // Allocated and not deleted, so renderers destroyed during program exit can still unregister.
  static auto* all = new std::vector<SpriteRenderer*>();
  return *all;
}

std::vector<WorldRenderer*>& WorldRegistry() {
  static auto* all = new std::vector<WorldRenderer*>();
  return *all;
}
}  // namespace

int SortingLayers::Order(const std::string& name) {
  const auto& n = LayerNames();
  auto it = std::find(n.begin(), n.end(), name);
  // An unknown name gives 0, the same position as "Default"; "Front" gives 1.
  return it == n.end() ? 0 : static_cast<int>(it - n.begin());
}

void SortingLayers::Add(const std::string& name) {
  auto& n = LayerNames();
  if (std::find(n.begin(), n.end(), name) == n.end()) n.push_back(name);
}

const std::vector<std::string>& SortingLayers::names() {
  return LayerNames();
}

WorldRenderer::WorldRenderer() {
  WorldRegistry().push_back(this);
}

WorldRenderer::~WorldRenderer() {
  auto& r = WorldRegistry();
  // remove keeps the order of the remaining renderers, which DrawWorld relies on for ties.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<WorldRenderer*>& WorldRenderer::AllInOrder() {
  return WorldRegistry();
}

SpriteRenderer::SpriteRenderer() {
  Registry().push_back(this);
}

SpriteRenderer::SpriteRenderer(Sprite s) : SpriteRenderer() {
  sprite = std::move(s);
}

SpriteRenderer::~SpriteRenderer() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Vec2 SpriteRenderer::drawSize() const {
  // Only (0, 0) selects the sprite's own size; (2, 0) is returned as it is, and DrawWorld then
  // skips the sprite.
  if (size.x != 0.0f || size.y != 0.0f) return size;
  return sprite.size();
}

Vec2 SpriteRenderer::localCenter() const {
  Vec2 s = drawSize();
  // A 2 x 1 sprite with pivot (0, 0) has its centre at (1, 0.5).
  return Vec2{(0.5f - pivot.x) * s.x, (0.5f - pivot.y) * s.y};
}

bool SpriteRenderer::isVisible() const {
  return sprite && isActiveAndEnabled() && color.a > 0.0f;
}

const std::vector<SpriteRenderer*>& SpriteRenderer::All() {
  return Registry();
}

}  // namespace engine
