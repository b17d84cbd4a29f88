/*
 * Draws procedural shapes as white pictures whose alpha carries the form. Lookup reads a named
 * entry of the JSON table into a ShapeSpec, AtDetail can scale it, and MakeSprite passes it to
 * Draw and wraps the picture as a sprite. Draw picks a formula by kind and hands it to Paint,
 * which evaluates it at pixel centres. Forms with curved outlines turn a signed distance into
 * alpha through Coverage, while glow and rays compute a fade directly. The parsed table is static
 * state, replaced when the path changes.
 */
#include "engine/media/Shapes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/media/MediaAssets.h"

namespace engine::shapes {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Coverage of a pixel by a shape whose signed distance (pixels, negative
// inside) at the pixel centre is d.
float Coverage(float d) { return Clamp01(0.5f - d); }

// Outside, the distance is the length of the positive overshoots; inside, it is the larger (least
// negative) one. With half sizes 10 and 5 round the origin, (13, 9) gives 5 and (8, 0) gives -2.
float SdBox(float px, float py, float cx, float cy, float hx, float hy) {
  float qx = std::fabs(px - cx) - hx;
  float qy = std::fabs(py - cy) - hy;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f);
}

float SdRoundBox(float px, float py, float cx, float cy, float hx, float hy, float r) {
  // Capping the radius keeps the inner box's half sizes from going negative: 16 on a 20 x 20 box
  // becomes 10, a circle.
  r = std::min({r, hx, hy});
  return SdBox(px, py, cx, cy, hx - r, hy - r) - r;
}

float SdCircle(float px, float py, float cx, float cy, float r) {
  return std::hypot(px - cx, py - cy) - r;
}

// A column with a flat top at y0 and a round bottom (half circle of the
// column's half width) reaching down to y1; y grows downwards.
float SdRoundBottomColumn(float px, float py, float x0, float x1, float y0, float y1) {
  float r = (x1 - x0) * 0.5f;
  float cx = (x0 + x1) * 0.5f;
  // A column shorter than its half width keeps the disc's centre at y0, so the box's height cannot
  // go negative.
  float yc = std::max(y1 - r, y0);
  float box = SdBox(px, py, cx, (y0 + yc) * 0.5f, r, (yc - y0) * 0.5f);
  float disc = SdCircle(px, py, cx, yc, r);
  // The smaller distance joins the two forms. On the seam at yc the box alone gives 0, but the
  // disc is negative there, so no false edge appears inside.
  return std::min(box, disc);
}

// Clamping comes first because sums such as glass plus shine can pass 1, which would wrap in a
// byte.
std::uint8_t ToByte(float a) { return static_cast<std::uint8_t>(std::lround(Clamp01(a) * 255.0f)); }

template <class F>
Image Paint(int w, int h, F alphaAt) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Half a pixel in is the pixel's centre. A straight side on the picture's border is then at
      // distance -0.5 from the first pixel, which gets full coverage.
      float a = alphaAt(x + 0.5f, y + 0.5f);
      img.Set(x, y, {255, 255, 255, ToByte(a)});
    }
  }
  return img;
}

Image DrawTube(const ShapeSpec& s) {
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  const float x0 = s.lipOut, x1 = w - s.lipOut;
  const float half = s.wall * 0.5f;
  return Paint(s.width, s.height, [&](float px, float py) {
    // Outer edge of the glass, then the stroke along it.
    float body = SdRoundBottomColumn(px, py, x0 + half, x1 - half, s.lipHeight * 0.5f, h - half);
    // The body's zero line runs along the middle of the wall, inset by half of it. A wall of 4
    // starting at x0 = 4 therefore fills x from 4 to 8.
    float stroke = Coverage(std::fabs(body) - half);
    float glass = Coverage(body) * s.glassAlpha;
    float lip = Coverage(SdRoundBox(px, py, w * 0.5f, s.lipHeight * 0.5f, w * 0.5f, s.lipHeight * 0.5f,
                                    s.lipHeight * 0.5f));
    // A faint shine down the left side of the glass.
    float shineX = x0 + s.wall * 2.5f;
    float shine = Coverage(SdBox(px, py, shineX, h * 0.45f, s.wall * 0.6f, h * 0.3f)) * 0.35f;
    // Taking the maximum keeps overlapping stroke and lip from adding up. The shine does add to
    // the glass, masked by the body: 0.15 + 0.35 gives 0.5.
    return std::max({stroke, lip, glass + shine * Coverage(body)});
  });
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
                 [&](float px, float py) { return Coverage(SdRoundBox(px, py, cx, cy, cx, cy, s.radius)); });
  }
  if (s.kind == "circle") {
    return Paint(s.width, s.height, [&](float px, float py) { return Coverage(SdCircle(px, py, cx, cy, rmax)); });
  }
  if (s.kind == "glow") {
    return Paint(s.width, s.height, [&](float px, float py) {
      // Dividing by each half size makes r reach 1 at the middle of every side, so a picture that
      // is not square gets an elliptical glow. With falloff 2, r = 0.5 gives alpha 0.25.
      float r = std::hypot((px - cx) / cx, (py - cy) / cy);
      return std::pow(Clamp01(1.0f - r), s.falloff);
    });
  }
  if (s.kind == "rays") {
    return Paint(s.width, s.height, [&](float px, float py) {
      float r = std::hypot((px - cx) / cx, (py - cy) / cy);
      float angle = std::atan2(py - cy, px - cx);
      float wave = 0.5f + 0.5f * std::cos(angle * static_cast<float>(s.rays));
      // Waves up to 0.55 become fully clear gaps and the rest is stretched back to 0..1. With 12
      // rays, one starts every 30 degrees and is about 14 degrees wide.
      float ray = Clamp01((wave - 0.55f) / 0.45f);
      return ray * std::pow(Clamp01(1.0f - r), s.falloff * 0.5f);
    });
  }
  if (s.kind == "liquid_floor") {
    return Paint(s.width, s.height,
                 [&](float px, float py) { return Coverage(SdRoundBottomColumn(px, py, 0.0f, w, 0.0f, h)); });
  }
  if (s.kind == "tube") return DrawTube(s);
  throw std::invalid_argument("unknown shape kind: " + s.kind);
}

// Opacity, ray count and falloff do not depend on resolution, so they stay. At detail 2, 64 pixels
// at 100 per unit become 128 at 200, still 0.64 units.
ShapeSpec AtDetail(ShapeSpec spec, int detail) {
  if (detail <= 1) return spec;
  const float k = static_cast<float>(detail);
  spec.width *= detail;
  spec.height *= detail;
  spec.pixelsPerUnit *= k;
  spec.radius *= k;
  spec.wall *= k;
  spec.lipHeight *= k;
  spec.lipOut *= k;
  return spec;
}

Sprite MakeSprite(const ShapeSpec& spec, const std::string& name) {
  SpriteBorder border;
  if (spec.kind == "rounded_rect") border = {spec.radius, spec.radius, spec.radius, spec.radius};
  return Sprite::Create(Textures::FromImage(Draw(spec)), spec.pixelsPerUnit, border, name);
}

namespace {

// An absent key keeps the value already in the spec. A value of the wrong type throws, which
// Lookup catches.
void Merge(ShapeSpec& s, const nlohmann::json& j) {
  s.kind = j.value("kind", s.kind);
  s.width = j.value("width", s.width);
  s.height = j.value("height", s.height);
  s.pixelsPerUnit = j.value("pixelsPerUnit", s.pixelsPerUnit);
  s.radius = j.value("radius", s.radius);
  s.wall = j.value("wall", s.wall);
  s.lipHeight = j.value("lipHeight", s.lipHeight);
  s.lipOut = j.value("lipOut", s.lipOut);
  s.glassAlpha = j.value("glassAlpha", s.glassAlpha);
  s.rays = j.value("rays", s.rays);
  s.falloff = j.value("falloff", s.falloff);
}

}  // namespace

namespace {

// The shape table, read once per asset folder (tests switch folders); a damaged
// file is reported once and reads as an empty table.
const nlohmann::json& Table(const std::string& path) {
  static std::string loadedFrom;
  static nlohmann::json table = nlohmann::json::object();
  if (path != loadedFrom) {
    // The path is remembered before parsing, so a bad file is not read and logged again on the
    // next call. Resetting the table keeps the previous folder's shapes from showing through.
    loadedFrom = path;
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
    ShapeSpec spec;
    Merge(spec, *it);
    if (spec.kind.empty()) return false;
    // The output is written after the whole entry has been read, so a failed lookup leaves the
    // caller's spec untouched.
    out = spec;
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("sprites/shapes.json: ") + e.what());
    return false;
  }
}

}  // namespace engine::shapes
