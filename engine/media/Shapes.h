#pragma once
// Procedural shapes drawn into white-on-transparent pictures at load time, so a
// sprite's colour tints them. Edges are anti-aliased from a distance field.
#include <string>

#include "engine/media/Image.h"
#include "engine/media/Sprite.h"

namespace engine::shapes {

/// How to draw one named shape. Sizes are in pixels.
struct ShapeSpec {
  std::string kind;        // rect, rounded_rect, circle, tube, glow, rays, liquid_floor (empty: none)
  int width = 64;
  int height = 64;
  float pixelsPerUnit = 100.0f;
  float radius = 16.0f;    // rounded_rect corner radius (also its nine-slice border)
  float wall = 4.0f;       // tube: outline thickness
  float lipHeight = 8.0f;  // tube: height of the rim at the open end
  float lipOut = 4.0f;     // tube: how far the rim juts out on each side
  float glassAlpha = 0.15f;  // tube: opacity of the glass inside the outline
  int rays = 12;           // rays: number of rays
  float falloff = 2.0f;    // glow / rays: exponent of the fade towards the rim
};

/// Draws the shape. Throws std::invalid_argument for an unknown kind or a
/// non-positive size.
Image Draw(const ShapeSpec& spec);

/// The same shape drawn `detail` times finer: every size in pixels and the
/// pixels per unit multiplied, so its world size stays.
ShapeSpec AtDetail(ShapeSpec spec, int detail);

/// Draws the shape and wraps it as a sprite (nine-sliced for rounded_rect).
Sprite MakeSprite(const ShapeSpec& spec, const std::string& name);

/// The shape named `name` in the assets' shape table sprites/shapes.json
/// (fields as in ShapeSpec; missing ones keep its defaults). Returns false
/// when there is no such shape.
bool Lookup(const std::string& name, ShapeSpec& out);

}  // namespace engine::shapes
