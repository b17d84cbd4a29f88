#include "game/board/TubeArt.h"

#include <algorithm>
#include <cmath>

#include "engine/media/DistanceField.h"
#include "engine/media/Shapes.h"

namespace decant {

namespace {

using engine::field::Box;
using engine::field::Circle;
using engine::field::Coverage;
using engine::field::Paint;
using engine::field::RoundBox;
using engine::field::ToByte;

// A column with a flat top at y0 and a round bottom (half circle of the
// column's half width) reaching down to y1; y grows downwards.
float RoundBottomColumn(float px, float py, float x0, float x1, float y0, float y1) {
  float r = (x1 - x0) * 0.5f;
  float cx = (x0 + x1) * 0.5f;
  float yc = std::max(y1 - r, y0);
  float box = Box(px, py, cx, (y0 + yc) * 0.5f, r, (yc - y0) * 0.5f);
  float disc = Circle(px, py, cx, yc, r);
  return std::min(box, disc);
}

// Straight-alpha colour of one pixel while the glass is composed.
struct Paint4 {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// `grey` (0 black, 1 white) at alpha `a` laid over `under`.
Paint4 Over(Paint4 under, float grey, float a) {
  a = engine::field::Clamp01(a);
  const float outA = a + under.a * (1.0f - a);
  if (outA <= 0.0f) return {};
  auto mix = [&](float c) { return (grey * a + c * under.a * (1.0f - a)) / outA; };
  return {mix(under.r), mix(under.g), mix(under.b), outA};
}

float Smooth(float e0, float e1, float x) {
  const float t = engine::field::Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

// A soft vertical band around u = centre (u runs -1..1 across the glass).
float Band(float u, float centre, float halfWidth) {
  const float d = std::fabs(u - centre) / halfWidth;
  return engine::field::Clamp01(1.0f - d * d);
}

engine::Image DrawTube(const engine::shapes::ShapeSpec& s) {
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  const float wall = s.Extra("wall", 4.0f), lipHeight = s.Extra("lipHeight", 8.0f);
  const float lipOut = s.Extra("lipOut", 4.0f), glassAlpha = s.Extra("glassAlpha", 0.15f);
  const float sideShade = s.Extra("sideShade", 0.0f), shine = s.Extra("shine", 0.35f);
  const float x0 = lipOut, x1 = w - lipOut;
  const float half = wall * 0.5f;
  const float cx = w * 0.5f, radius = (x1 - x0) * 0.5f;
  const float shineTop = lipHeight * 2.0f, shineBottom = h - radius * 1.2f;
  engine::Image img(s.width, s.height);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float body = RoundBottomColumn(px, py, x0 + half, x1 - half, lipHeight * 0.5f, h - half);
      const float inside = Coverage(body);
      // Across the round glass: u from -1 (left wall) to 1 (right wall).
      const float u = std::clamp((px - cx) / radius, -1.0f, 1.0f);
      const float edge = std::pow(std::fabs(u), 4.0f);
      Paint4 p;
      // The glass is thicker to the eye towards its sides...
      p = Over(p, 1.0f, inside * glassAlpha * (0.7f + 0.9f * edge));
      // ...and the liquid behind it turns away from the light, more on the right.
      p = Over(p, 0.0f, inside * sideShade * Smooth(0.15f, 1.0f, std::fabs(u)) * (u > 0.0f ? 1.0f : 0.55f));
      // Two reflections of a window: a broad one on the left, a thin one on the right.
      const float along =
          Smooth(shineTop, shineTop + radius, py) * (1.0f - Smooth(shineBottom - radius, shineBottom, py));
      p = Over(p, 1.0f, inside * along * shine * Band(u, -0.6f, 0.16f));
      p = Over(p, 1.0f, inside * along * shine * 0.55f * Band(u, 0.7f, 0.06f));
      // The wall, brighter along its outer edge.
      const float stroke = Coverage(std::fabs(body) - half);
      p = Over(p, 1.0f, stroke * (body > 0.0f ? 1.0f : 0.75f));
      // The rim: a rounded band with a darker underside.
      const float lip = Coverage(RoundBox(px, py, cx, lipHeight * 0.5f, w * 0.5f, lipHeight * 0.5f, lipHeight * 0.5f));
      p = Over(p, 0.92f + 0.08f * (1.0f - py / lipHeight), lip);
      img.Set(x, y, {ToByte(p.r), ToByte(p.g), ToByte(p.b), ToByte(p.a)});
    }
  }
  return img;
}

engine::Image DrawLiquidFloor(const engine::shapes::ShapeSpec& s) {
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  return Paint(s.width, s.height,
               [&](float px, float py) { return Coverage(RoundBottomColumn(px, py, 0.0f, w, 0.0f, h)); });
}

// A soft oval of shade, white with the shade as alpha: a darker core where the
// foot stands ("core": its share of the oval's size; "coreWeight": its share of
// the darkness), fading smoothly to nothing at the oval's edge.
engine::Image DrawTubeShadow(const engine::shapes::ShapeSpec& s) {
  const float cx = static_cast<float>(s.width) * 0.5f, cy = static_cast<float>(s.height) * 0.5f;
  const float core = std::max(s.Extra("core", 0.45f), 0.01f), coreWeight = s.Extra("coreWeight", 0.5f);
  return Paint(s.width, s.height, [&](float px, float py) {
    const float r2 = ((px - cx) / cx) * ((px - cx) / cx) + ((py - cy) / cy) * ((py - cy) / cy);
    const float soft = engine::field::Clamp01(1.0f - r2);
    const float inner = engine::field::Clamp01(1.0f - r2 / (core * core));
    return (1.0f - coreWeight) * soft * soft + coreWeight * inner * inner;
  });
}

}  // namespace

void AddTubeArt() {
  static const bool added = [] {
    engine::shapes::AddKind("tube", {DrawTube, {"wall", "lipHeight", "lipOut"}});
    engine::shapes::AddKind("liquid_floor", {DrawLiquidFloor, {}});
    engine::shapes::AddKind("tube_shadow", {DrawTubeShadow, {}});
    return true;
  }();
  (void)added;
}

}  // namespace decant
