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

engine::Image DrawTube(const engine::shapes::ShapeSpec& s) {
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  const float wall = s.Extra("wall", 4.0f), lipHeight = s.Extra("lipHeight", 8.0f);
  const float lipOut = s.Extra("lipOut", 4.0f), glassAlpha = s.Extra("glassAlpha", 0.15f);
  const float x0 = lipOut, x1 = w - lipOut;
  const float half = wall * 0.5f;
  return Paint(s.width, s.height, [&](float px, float py) {
    // Outer edge of the glass, then the stroke along it.
    float body = RoundBottomColumn(px, py, x0 + half, x1 - half, lipHeight * 0.5f, h - half);
    float stroke = Coverage(std::fabs(body) - half);
    float glass = Coverage(body) * glassAlpha;
    float lip = Coverage(RoundBox(px, py, w * 0.5f, lipHeight * 0.5f, w * 0.5f, lipHeight * 0.5f, lipHeight * 0.5f));
    // A faint shine down the left side of the glass.
    float shineX = x0 + wall * 2.5f;
    float shine = Coverage(Box(px, py, shineX, h * 0.45f, wall * 0.6f, h * 0.3f)) * 0.35f;
    return std::max({stroke, lip, glass + shine * Coverage(body)});
  });
}

engine::Image DrawLiquidFloor(const engine::shapes::ShapeSpec& s) {
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  return Paint(s.width, s.height,
               [&](float px, float py) { return Coverage(RoundBottomColumn(px, py, 0.0f, w, 0.0f, h)); });
}

}  // namespace

void AddTubeArt() {
  static const bool added = [] {
    engine::shapes::AddKind("tube", {DrawTube, {"wall", "lipHeight", "lipOut"}});
    engine::shapes::AddKind("liquid_floor", {DrawLiquidFloor, {}});
    return true;
  }();
  (void)added;
}

}  // namespace decant
