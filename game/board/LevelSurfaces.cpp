#include "game/board/LevelSurfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/PolygonRenderer.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/LiquidLayer.h"
#include "game/board/Tube.h"
#include "game/data/SymbolSetting.h"

namespace decant {
namespace {

// The arc gives 11 points and the top 2 more; a straight cut through a convex outline adds at most
// one corner net, so a slab has at most 15.
constexpr int kArcSegments = 10;  // with the walls and two cuts, within a polygon's 16 points
constexpr double kSmallestArea = 1e-6;
constexpr double kWholeSlack = 0.02;

// How much one unit along each of an object's own axes raises a point on the screen.
engine::Vec3 HeightRow(const engine::GameObject* g) {
  const float o = g->TransformPoint({0.0f, 0.0f, 0.0f}).y;
  return {g->TransformPoint({1.0f, 0.0f, 0.0f}).y - o, g->TransformPoint({0.0f, 1.0f, 0.0f}).y - o,
          g->TransformPoint({0.0f, 0.0f, 1.0f}).y - o};
}

// World height per unit of the object's x and y: the row of its local-to-world map.
// The tubes share one parent, whose row is found once until something turns.
CutPoint UpOf(const engine::GameObject* self) {
  engine::Vec3 row{0.0f, 1.0f, 0.0f};
  if (const engine::GameObject* parent = self->parent()) {
    struct Kept {
      const engine::GameObject* parent = nullptr;
      std::uint64_t serial = 0;
      engine::Vec3 row;
    };
    static Kept kept;
    const std::uint64_t serial = engine::Engine::TurnSerial();
    if (kept.parent != parent || kept.serial != serial) kept = {parent, serial, HeightRow(parent)};
    row = kept.row;
  }
  const engine::Quat r = self->localRotation();
  const engine::Vec3 s = self->localScale();
  return {static_cast<double>(engine::Dot(row, r.Rotate({s.x, 0.0f, 0.0f}))),
          static_cast<double>(engine::Dot(row, r.Rotate({0.0f, s.y, 0.0f})))};
}

// A point of an object's parent in the object's own frame (a zero scale axis maps to 0).
engine::Vec3 IntoLocal(const engine::GameObject* g, const engine::Vec3& p) {
  const engine::Vec3 v = g->localRotation().Inverse().Rotate(p - g->localPosition());
  const engine::Vec3 s = g->localScale();
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// The map from one object's plane (z = 0) to another's, found once from three
// points instead of walking both chains for every point: the transforms are affine.
struct PlaneMap {
  engine::Vec3 origin, ex, ey;
  engine::Vec2 operator()(const CutPoint& p) const {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    return {origin.x + ex.x * x + ey.x * y, origin.y + ex.y * x + ey.y * y};
  }
};

PlaneMap MapBetween(const engine::GameObject* from, const engine::GameObject* to) {
  // A layer sits a few objects below its tube: undo only the placements between them.
  std::array<const engine::GameObject*, 8> chain{};
  std::size_t depth = 0;
  const engine::GameObject* g = to;
  for (; g != nullptr && g != from && depth < chain.size(); g = g->parent()) chain[depth++] = g;
  if (g == from) {
    engine::Vec3 o{0.0f, 0.0f, 0.0f}, x{1.0f, 0.0f, 0.0f}, y{0.0f, 1.0f, 0.0f};
    for (std::size_t i = depth; i-- > 0;) {
      o = IntoLocal(chain[i], o);
      x = IntoLocal(chain[i], x);
      y = IntoLocal(chain[i], y);
    }
    return {o, x - o, y - o};
  }
  const engine::Vec3 o = to->InverseTransformPoint(from->TransformPoint({0.0f, 0.0f, 0.0f}));
  const engine::Vec3 x = to->InverseTransformPoint(from->TransformPoint({1.0f, 0.0f, 0.0f}));
  const engine::Vec3 y = to->InverseTransformPoint(from->TransformPoint({0.0f, 1.0f, 0.0f}));
  return {o, x - o, y - o};
}

// Two orientations that differ only by the float rounding of an unchanged
// rotation draw the same level: far below a thousandth of a pixel.
constexpr double kSameUp = 1e-6;

bool SameUp(const CutPoint& a, const CutPoint& b) {
  const double size = std::max(std::fabs(a.x) + std::fabs(a.y), 1e-9);
  return std::fabs(a.x - b.x) <= kSameUp * size && std::fabs(a.y - b.y) <= kSameUp * size;
}

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The height function of a surface tilted by `degrees` on the screen.
CutPoint Tilted(const CutPoint& up, double degrees) {
  if (degrees == 0.0) return up;
  const double c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
  return {up.x * c - up.y * s, up.x * s + up.y * c};
}

}  // namespace

void LevelSurfaces::Start() {
  Prepare();
}

void LevelSurfaces::OnEnable() {
  // The setting is read afresh because changes made while this component was disabled did not
  // reach it.
  _symbolsOn = SymbolSetting::On();
  if (!_subscribed) _symbolsToken = SymbolSetting::Changed.Subscribe([this](bool on) { _symbolsOn = on; });
  _subscribed = true;
}

void LevelSurfaces::OnDisable() {
  // The handler holds a bare pointer to this component, so the subscription must end with the
  // enabled state.
  if (_subscribed) SymbolSetting::Changed.Unsubscribe(_symbolsToken);
  _subscribed = false;
}

void LevelSurfaces::Prepare() {
  if (_prepared) return;
  _inside = TubeInside(parts.halfWidth, parts.floorHeight, parts.top, kArcSegments);
  // One layer covers the area an upright tube gives it: a full tube reaches the
  // height its layers always reached, the round bottom counted as it is.
  const int capacity = parts.tube ? std::max(parts.tube->Capacity(), 1) : 4;
  const double fullLevel = parts.layerHeight * capacity;
  _areaPerLayer = Area(Slab(_inside, {0.0, 1.0}, -INFINITY, fullLevel)) / capacity;
  _prepared = true;
}

void LevelSurfaces::Slosh(float direction) {
  if (!(parts.sloshAngle > 0.0f) || direction == 0.0f) return;
  _slosh = {true, 0.0f, direction > 0.0f ? 1.0f : -1.0f};
}

float LevelSurfaces::SwayDegrees() const {
  if (!_slosh.running) return 0.0f;
  const float k = std::clamp(_slosh.age / parts.sloshTime, 0.0f, 1.0f);
  const float fade = (1.0f - k) * (1.0f - k);
  // Raising the right side first turns the surface counter-clockwise.
  return _slosh.sign * parts.sloshAngle * fade * std::sin(6.2831853f * parts.sloshCycles * k);
}

float LevelSurfaces::SurfaceHeight() {
  const engine::GameObject* tubeObject = parts.tube ? parts.tube->gameObject() : gameObject();
  const float origin = tubeObject->position().y;
  if (!parts.tube || parts.tube->Layers().empty()) return origin;
  Prepare();
  double total = 0.0;
  for (const LiquidLayer* layer : parts.tube->Layers()) total += std::max(layer->Amount(), 0.0f);
  return origin + static_cast<float>(LevelForArea(_inside, UpOf(tubeObject), total * _areaPerLayer));
}

LevelSurfaces::Snapshot LevelSurfaces::Take() const {
  Snapshot s;
  s.up = UpOf(parts.tube ? parts.tube->gameObject() : gameObject());
  if (parts.tube) {
    for (const LiquidLayer* layer : parts.tube->Layers()) {
      s.amounts.push_back(layer->Amount());
      s.colors.push_back(layer->ColorId());
      s.layers.push_back(layer);
    }
    s.front = parts.tube->IsInFront();
  }
  s.symbols = _symbolsOn && !parts.symbols.empty();
  s.sway = SwayDegrees();
  return s;
}

bool LevelSurfaces::Unchanged() {
  // The same test as comparing a fresh snapshot, without building one: most
  // frames of most tubes change nothing.
  const auto& layers = parts.tube->Layers();
  if (layers.size() != _drawn.layers.size() || parts.tube->IsInFront() != _drawn.front) return false;
  if ((_symbolsOn && !parts.symbols.empty()) != _drawn.symbols) return false;
  if (_slosh.running || _drawn.sway != 0.0) return false;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i] != _drawn.layers[i] || static_cast<double>(layers[i]->Amount()) != _drawn.amounts[i] ||
        layers[i]->ColorId() != _drawn.colors[i]) {
      return false;
    }
  }
  // Nothing anywhere turned or scaled since the last look: the orientation stands.
  const std::uint64_t serial = engine::Engine::TurnSerial();
  if (serial == _upSerial) return true;
  if (!SameUp(UpOf(parts.tube->gameObject()), _drawn.up)) return false;
  _upSerial = serial;
  return true;
}

void LevelSurfaces::Refresh() {
  if (!parts.tube) return;
  Prepare();
  if (_slosh.running) {
    _slosh.age += engine::Time::deltaTime();
    // The last frame of a sway draws the level surface again.
    if (_slosh.age >= parts.sloshTime) _slosh.running = false;
  }
  if (_hasDrawn && Unchanged()) return;
  Snapshot now = Take();
  const CutPoint up = Tilted(now.up, now.sway);

  engine::GameObject* tubeObject = parts.tube->gameObject();
  const char* sortingLayer = now.front ? "Front" : "Default";
  const LevelLayers cut = CutLayers(_inside, up, now.amounts, _areaPerLayer);
  const auto& layers = parts.tube->Layers();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    LiquidLayer* layer = layers[i];
    engine::GameObject* obj = layer->gameObject();
    auto* poly = obj->GetComponent<engine::PolygonRenderer>();
    if (!poly) poly = obj->AddComponent<engine::PolygonRenderer>();
    // The polygon takes over from the upright sprites.
    if (layer->Body()) layer->Body()->enabled = false;
    if (layer->parts.floor) layer->parts.floor->enabled = false;
    poly->color = layer->Body() ? layer->Body()->color : engine::Color::White();
    poly->sortingLayerName = sortingLayer;
    poly->sortingOrder = parts.sortingOrder;
    std::vector<engine::Vec2> points;
    const Outline& part = cut.layers[i];
    if (part.size() >= 3 && Area(part) > kSmallestArea) {
      const PlaneMap toLayer = MapBetween(tubeObject, obj);
      points.reserve(part.size());
      for (const CutPoint& p : part) points.push_back(toLayer(p));
    }
    poly->SetPoints(std::move(points));
  }

  if (parts.surfaceLine) {
    std::vector<engine::Vec2> points;
    if (!cut.levels.empty() && !layers.empty()) {
      const double level = cut.levels.back();
      const Outline strip = Slab(_inside, up, level - parts.surfaceLineWidth, level);
      if (strip.size() >= 3 && Area(strip) > kSmallestArea) {
        for (const CutPoint& p : strip) points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
      }
    }
    parts.surfaceLine->sortingLayerName = sortingLayer;
    parts.surfaceLine->SetPoints(std::move(points));
  }
  DrawSymbols(now, up, sortingLayer);
  _drawn = std::move(now);
  _hasDrawn = true;
  _upSerial = engine::Engine::TurnSerial();
}

std::vector<engine::PolygonRenderer*>& LevelSurfaces::SymbolSlot(std::size_t index) {
  while (_symbolSlots.size() <= index) {
    engine::GameObject* obj =
        engine::CreateGameObject("Symbol" + std::to_string(_symbolSlots.size()), parts.tube->gameObject());
    std::vector<engine::PolygonRenderer*> pieces;
    std::size_t most = 0;
    for (const auto& symbol : parts.symbols) most = std::max(most, symbol.size());
    for (std::size_t i = 0; i < most; ++i) {
      auto* piece = obj->AddComponent<engine::PolygonRenderer>();
      piece->sortingOrder = parts.symbolOrder;
      pieces.push_back(piece);
    }
    _symbolSlots.push_back(std::move(pieces));
  }
  return _symbolSlots[index];
}

void LevelSurfaces::DrawSymbols(const Snapshot& now, const CutPoint& up, const char* sortingLayer) {
  _symbolsShown.clear();
  std::size_t slot = 0;
  if (now.symbols) {
    engine::GameObject* tubeObject = parts.tube->gameObject();
    const float size = parts.symbolSize * tubeObject->lossyScale().x;
    double below = 0.0;
    for (std::size_t i = 0; i < now.amounts.size(); ++i) {
      const double amount = std::max(now.amounts[i], 0.0);
      const std::int32_t color = now.colors[i];
      // Only whole layers carry a symbol, so a pour never shows half of one.
      const int whole = static_cast<int>(std::floor(amount + kWholeSlack));
      const auto& symbol = parts.symbols[static_cast<std::size_t>(color) % parts.symbols.size()];
      const engine::Color liquid =
          parts.tube->Layers()[i]->Body() ? parts.tube->Layers()[i]->Body()->color : engine::Color::White();
      const float luminance = 0.2126f * liquid.r + 0.7152f * liquid.g + 0.0722f * liquid.b;
      const engine::Color ink = luminance > 0.5f ? parts.darkInk : parts.lightInk;
      for (int j = 0; j < whole; ++j) {
        const double low = LevelForArea(_inside, up, (below + j) * _areaPerLayer);
        const double high = LevelForArea(_inside, up, (below + j + 1) * _areaPerLayer);
        const CutPoint c = Centroid(Slab(_inside, up, low, high));
        const engine::Vec3 centre =
            tubeObject->TransformPoint({static_cast<float>(c.x), static_cast<float>(c.y), 0.0f});
        auto& pieces = SymbolSlot(slot++);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
          std::vector<engine::Vec2> points;
          if (k < symbol.size()) {
            for (const engine::Vec2& q : symbol[k]) {
              const engine::Vec3 local =
                  tubeObject->InverseTransformPoint(centre + engine::Vec3{q.x * size, q.y * size, 0.0f});
              points.push_back({local.x, local.y});
            }
          }
          pieces[k]->SetPoints(std::move(points));
          pieces[k]->color = ink;
          pieces[k]->sortingLayerName = sortingLayer;
        }
        _symbolsShown.push_back(color);
      }
      below += amount;
    }
  }
  for (; slot < _symbolSlots.size(); ++slot) {
    for (engine::PolygonRenderer* part : _symbolSlots[slot]) part->SetPoints({});
  }
}

}  // namespace decant
