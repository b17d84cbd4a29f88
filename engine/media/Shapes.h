#pragma once
// Procedural shapes drawn into white-on-transparent pictures at load time, so a
// sprite's colour tints them. Edges are anti-aliased from a distance field.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/media/Image.h"
#include "engine/media/Sprite.h"

namespace engine::shapes {

/// How to draw one named shape. Sizes are in pixels.
struct ShapeSpec {
  std::string kind;  // rect, rounded_rect, circle, glow, rays, or one added with AddKind (empty: none)
  int width = 64;
  int height = 64;
  float pixelsPerUnit = 100.0f;
  float radius = 16.0f;  // rounded_rect corner radius (also its nine-slice border)
  int rays = 12;         // rays: number of rays
  float falloff = 2.0f;  // glow / rays: exponent of the fade towards the rim
  /// The table's other numbers, by name: the settings of an added kind.
  std::map<std::string, float> extra;

  /// extra[name], or `fallback` when the table does not give it.
  float Extra(const std::string& name, float fallback) const;
};

/// A kind of shape the program draws itself.
struct ShapeKind {
  std::function<Image(const ShapeSpec&)> draw;
  /// Names in ShapeSpec::extra that are sizes in pixels (AtDetail scales them).
  std::vector<std::string> sizes;
};

/// From now on shapes of kind `kind` are drawn by `shape` (replacing an
/// earlier one of that name).
void AddKind(const std::string& kind, ShapeKind shape);

/// Draws the shape. Throws std::invalid_argument for an unknown kind or a
/// non-positive size.
Image Draw(const ShapeSpec& spec);

/// The same shape drawn `detail` times finer: every size in pixels (an added
/// kind's named sizes too) and the pixels per unit multiplied, so its world
/// size stays.
ShapeSpec AtDetail(ShapeSpec spec, int detail);

/// Draws the shape and wraps it as a sprite (nine-sliced for rounded_rect).
Sprite MakeSprite(const ShapeSpec& spec, const std::string& name);

/// The shape named `name` in the assets' shape table sprites/shapes.json
/// (fields as in ShapeSpec; missing ones keep its defaults). Returns false
/// when there is no such shape.
bool Lookup(const std::string& name, ShapeSpec& out);

}  // namespace engine::shapes
