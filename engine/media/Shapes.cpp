/*
 * Draws pictures from a ShapeSpec by computing an alpha for each pixel, and reads such specs from
 * a JSON table. Lookup fills a spec from the table, AtDetail can enlarge it for dense screens, and
 * MakeSprite passes it to Draw and wraps the result. Kinds registered with AddKind share one map,
 * which Draw uses for the drawing function and AtDetail for the names of the sizes to scale. An
 * added kind must be registered before a shape of that kind is scaled or drawn.
 */
#include "engine/media/Shapes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/media/DistanceField.h"
#include "engine/media/MediaAssets.h"

namespace engine::shapes {

namespace {

using field::Circle;
using field::Clamp01;
using field::Coverage;
using field::Paint;
using field::RoundBox;

// Kinds the program adds, by name.
std::map<std::string, ShapeKind>& AddedKinds() {
  // A function-local static is built on first use, so AddKind also works during another file's
  // static initialization.
  static std::map<std::string, ShapeKind> kinds;
  return kinds;
}

}  // namespace

Image Draw(const ShapeSpec& s) {
  if (s.width <= 0 || s.height <= 0) throw std::invalid_argument("shape size must be positive");
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  const float cx = w * 0.5f, cy = h * 0.5f;
  const float rmax = std::min(cx, cy);
  if (s.kind == "rect") return Paint(s.width, s.height, [](float, float) { return 1.0f; });
  if (s.kind == "rounded_rect") {
    return Paint(s.width, s.height,
                 [&](float px, float py) { return Coverage(RoundBox(px, py, cx, cy, cx, cy, s.radius)); });
  }
  if (s.kind == "circle") {
    return Paint(s.width, s.height, [&](float px, float py) { return Coverage(Circle(px, py, cx, cy, rmax)); });
  }
  if (s.kind == "glow") {
    return Paint(s.width, s.height, [&](float px, float py) {
      // Each axis is divided by its own half size, so the glow becomes an ellipse in a picture
      // that is not square. r is 0 at the centre and 1 at the middle of each side; with falloff 2,
      // r = 0.5 gives alpha 0.25.
      float r = std::hypot((px - cx) / cx, (py - cy) / cy);
      return std::pow(Clamp01(1.0f - r), s.falloff);
    });
  }
  if (s.kind == "rays") {
    return Paint(s.width, s.height, [&](float px, float py) {
      float r = std::hypot((px - cx) / cx, (py - cy) / cy);
      float angle = std::atan2(py - cy, px - cx);
      float wave = 0.5f + 0.5f * std::cos(angle * static_cast<float>(s.rays));
      // Cuts off the wave below 0.55 and stretches the rest to 0..1, leaving gaps between the
      // rays: 0.775 becomes 0.5.
      float ray = Clamp01((wave - 0.55f) / 0.45f);
      return ray * std::pow(Clamp01(1.0f - r), s.falloff * 0.5f);
    });
  }
  // Added kinds are tried after the built-in ones, so registering "circle" does not change how
  // circles are drawn.
  if (auto it = AddedKinds().find(s.kind); it != AddedKinds().end()) return it->second.draw(s);
  throw std::invalid_argument("unknown shape kind: " + s.kind);
}

ShapeSpec AtDetail(ShapeSpec spec, int detail) {
  if (detail <= 1) return spec;
  const float k = static_cast<float>(detail);
  // Pixels and pixels per unit grow together: 64 pixels at 100 per unit with detail 2 become 128
  // at 200, still 0.64 units.
  spec.width *= detail;
  spec.height *= detail;
  spec.pixelsPerUnit *= k;
  spec.radius *= k;
  if (auto it = AddedKinds().find(spec.kind); it != AddedKinds().end()) {
    for (const std::string& size : it->second.sizes) {
      if (auto e = spec.extra.find(size); e != spec.extra.end()) e->second *= k;
    }
  }
  return spec;
}

void AddKind(const std::string& kind, ShapeKind shape) {
  AddedKinds()[kind] = std::move(shape);
}

float ShapeSpec::Extra(const std::string& name, float fallback) const {
  auto it = extra.find(name);
  return it != extra.end() ? it->second : fallback;
}

Sprite MakeSprite(const ShapeSpec& spec, const std::string& name) {
  SpriteBorder border;
  // Borders as wide as the radius keep each rounded corner inside a corner slice. On a spec from
  // AtDetail the radius is already scaled, so the borders match the finer picture.
  if (spec.kind == "rounded_rect") border = {spec.radius, spec.radius, spec.radius, spec.radius};
  return Sprite::Create(Textures::FromImage(Draw(spec)), spec.pixelsPerUnit, border, name);
}

namespace {

// A missing key leaves the field as it was; a value of the wrong type makes the JSON library
// throw, which Lookup catches and logs.
void Merge(ShapeSpec& s, const nlohmann::json& j) {
  s.kind = j.value("kind", s.kind);
  s.width = j.value("width", s.width);
  s.height = j.value("height", s.height);
  s.pixelsPerUnit = j.value("pixelsPerUnit", s.pixelsPerUnit);
  s.radius = j.value("radius", s.radius);
  s.rays = j.value("rays", s.rays);
  s.falloff = j.value("falloff", s.falloff);
  // Every other number belongs to the kind (an added one reads it from extra).
  static const char* const kCommon[] = {"kind", "width", "height", "pixelsPerUnit", "radius", "rays", "falloff"};
  for (const auto& [key, value] : j.items()) {
    if (!value.is_number() || std::find(std::begin(kCommon), std::end(kCommon), key) != std::end(kCommon)) continue;
    s.extra[key] = value.get<float>();
  }
}

}  // namespace

namespace {

// The shape table, read once per asset folder (tests switch folders); a damaged
// file is reported once and reads as an empty table.
const nlohmann::json& Table(const std::string& path) {
  static std::string loadedFrom;
  static nlohmann::json table = nlohmann::json::object();
  if (path != loadedFrom) {
    // The path is remembered before parsing, so a file that fails is not parsed and logged again
    // at every lookup. Later edits to a file at the same path are not picked up either.
    loadedFrom = path;
    // Emptied first, so a failed load does not leave the previous folder's shapes in place.
    table = nlohmann::json::object();
    try {
      std::ifstream in(path);
      nlohmann::json j = nlohmann::json::parse(in);
      if (j.is_object()) table = std::move(j);
    } catch (const std::exception& e) {
      Log::Error(std::string("sprites/shapes.json: ") + e.what());
    }
  }
  return table;
}

}  // namespace

bool Lookup(const std::string& name, ShapeSpec& out) {
  auto path = MediaAssets::Find("sprites/shapes.json");
  if (!path) return false;
  const nlohmann::json& j = Table(*path);
  auto it = j.find(name);
  if (it == j.end() || !it->is_object()) return false;
  try {
    // Merging into a local spec leaves the caller's out untouched on every path that returns
    // false.
    ShapeSpec spec;
    Merge(spec, *it);
    // The default kind is empty, so a table entry that gives no kind counts as not found.
    if (spec.kind.empty()) return false;
    out = spec;
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("sprites/shapes.json: ") + e.what());
    return false;
  }
}

}  // namespace engine::shapes
