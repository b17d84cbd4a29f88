#include "game/board/LevelSurfaces.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/media/PolygonRenderer.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/LiquidLayer.h"
#include "game/board/Tube.h"

namespace decant {
namespace {

constexpr int kArcSegments = 8;
constexpr double kSmallestArea = 1e-6;

}  // namespace

void LevelSurfaces::Start() { Prepare(); }

void LevelSurfaces::Prepare() {
  if (_prepared) return;
  _inside = TubeInside(_halfWidth, _floorHeight, _top, kArcSegments);
  // One layer covers the area an upright tube gives it: a full tube reaches the
  // height its layers always reached, the round bottom counted as it is.
  const int capacity = _tube ? std::max(_tube->Capacity(), 1) : 4;
  const double fullLevel = _layerHeight * capacity;
  _areaPerLayer = Area(Slab(_inside, {0.0, 1.0}, -INFINITY, fullLevel)) / capacity;
  _prepared = true;
}

LevelSurfaces::Snapshot LevelSurfaces::Take() const {
  Snapshot s;
  engine::GameObject* self = _tube ? _tube->gameObject() : gameObject();
  // World height per unit of the tube's x and y: the row of its local-to-world map.
  const engine::Vec3 o = self->TransformPoint({0.0f, 0.0f, 0.0f});
  const engine::Vec3 ex = self->TransformPoint({1.0f, 0.0f, 0.0f});
  const engine::Vec3 ey = self->TransformPoint({0.0f, 1.0f, 0.0f});
  s.up = {static_cast<double>(ex.y - o.y), static_cast<double>(ey.y - o.y)};
  if (_tube) {
    for (const LiquidLayer* layer : _tube->Layers()) {
      s.amounts.push_back(layer->Value());
      s.colors.push_back(layer->ColorId());
      s.layers.push_back(layer);
    }
    s.front = _tube->IsInFront();
  }
  return s;
}

void LevelSurfaces::Refresh() {
  if (!_tube) return;
  Prepare();
  Snapshot now = Take();
  if (_hasDrawn && now == _drawn) return;

  engine::GameObject* tubeObject = _tube->gameObject();
  const char* sortingLayer = now.front ? "Front" : "Default";
  const LevelLayers cut = CutLayers(_inside, now.up, now.amounts, _areaPerLayer);
  const auto& layers = _tube->Layers();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    LiquidLayer* layer = layers[i];
    engine::GameObject* obj = layer->gameObject();
    auto* poly = obj->GetComponent<engine::PolygonRenderer>();
    if (!poly) poly = obj->AddComponent<engine::PolygonRenderer>();
    // The polygon takes over from the upright sprites.
    if (layer->Body()) layer->Body()->enabled = false;
    if (layer->_floor) layer->_floor->enabled = false;
    poly->color = layer->Body() ? layer->Body()->color : engine::Color::White();
    poly->sortingLayerName = sortingLayer;
    poly->sortingOrder = _sortingOrder;
    std::vector<engine::Vec2> points;
    const Outline& part = cut.layers[i];
    if (part.size() >= 3 && Area(part) > kSmallestArea) {
      for (const CutPoint& p : part) {
        const engine::Vec3 world = tubeObject->TransformPoint({static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
        const engine::Vec3 local = obj->InverseTransformPoint(world);
        points.push_back({local.x, local.y});
      }
    }
    poly->SetPoints(std::move(points));
  }

  if (_surfaceLine) {
    std::vector<engine::Vec2> points;
    if (!cut.levels.empty() && !layers.empty()) {
      const double level = cut.levels.back();
      const Outline strip = Slab(_inside, now.up, level - _surfaceLineWidth, level);
      if (strip.size() >= 3 && Area(strip) > kSmallestArea) {
        for (const CutPoint& p : strip) points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
      }
    }
    _surfaceLine->sortingLayerName = sortingLayer;
    _surfaceLine->SetPoints(std::move(points));
  }
  _drawn = std::move(now);
  _hasDrawn = true;
}

}  // namespace decant
