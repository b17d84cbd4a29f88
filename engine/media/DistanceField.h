#pragma once
// Painting a white-on-transparent picture from a signed distance field: each
// pixel's alpha is the shape's coverage of it, found from the distance at the
// pixel centre. The pieces procedural shapes are made of.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/media/Image.h"

namespace engine::field {

inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

/// Coverage of a pixel by a shape whose signed distance (pixels, negative
/// inside) at the pixel centre is d: an anti-aliased edge one pixel wide.
inline float Coverage(float d) {
  return Clamp01(0.5f - d);
}

/// Distance to the box of centre (cx, cy) and half sizes (hx, hy).
inline float Box(float px, float py, float cx, float cy, float hx, float hy) {
  float qx = std::fabs(px - cx) - hx;
  float qy = std::fabs(py - cy) - hy;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f);
}

/// The same box with corners rounded to radius r (at most the half sizes).
inline float RoundBox(float px, float py, float cx, float cy, float hx, float hy, float r) {
  r = std::min({r, hx, hy});
  return Box(px, py, cx, cy, hx - r, hy - r) - r;
}

inline float Circle(float px, float py, float cx, float cy, float r) {
  return std::hypot(px - cx, py - cy) - r;
}

inline std::uint8_t ToByte(float a) {
  return static_cast<std::uint8_t>(std::lround(Clamp01(a) * 255.0f));
}

/// A w x h white picture whose alpha at each pixel is alphaAt(centre x, centre y).
template <class F>
Image Paint(int w, int h, F alphaAt) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float a = alphaAt(x + 0.5f, y + 0.5f);
      img.Set(x, y, {255, 255, 255, ToByte(a)});
    }
  }
  return img;
}

}  // namespace engine::field
