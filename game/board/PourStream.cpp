/*
 * Turns the progress of a pour into things to draw: where the falling stream begins and ends, how
 * wide it is, and the outlines of the ripple and drops at its foot. StreamAt works on progress
 * from 0 to 1, SplashAt on seconds since landing. Both depend on their arguments alone and keep no
 * state.
 */
#include "game/board/PourStream.h"

#include <algorithm>
#include <cmath>

namespace decant {
namespace {

constexpr float kTau = 6.2831853f;
constexpr int kRipplePoints = 12;
constexpr int kDropPoints = 6;

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Falling from rest: the distance grows with the square of the time.
float Fallen(float k) {
  return k * k;
}

std::vector<engine::Vec2> Ellipse(engine::Vec2 centre, float halfWidth, float halfHeight, int points) {
  std::vector<engine::Vec2> out;
  out.reserve(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(points);
    out.push_back({centre.x + halfWidth * std::cos(a), centre.y + halfHeight * std::sin(a)});
  }
  return out;
}

}  // namespace

StreamSpan StreamAt(float n, float lipY, float surfaceY, const StreamLook& look) {
  n = Clamp01(n);
  // A surface above the lip gives a stream of no length, not one that runs upwards.
  const float drop = std::max(lipY - surfaceY, 0.0f);
  const float head = look.fall > 0.0f ? Clamp01(n / look.fall) : 1.0f;
  // With a fall of 0.16 the tail leaves the lip at n = 0.84; at n = 0.92 it is a quarter of the
  // way down.
  const float tail = look.fall > 0.0f ? Clamp01((n - (1.0f - look.fall)) / look.fall) : (n >= 1.0f ? 1.0f : 0.0f);
  StreamSpan span;
  span.bottom = lipY - drop * Fallen(head);
  span.top = lipY - drop * Fallen(tail);
  const float ramp = look.swell > 0.0f ? Clamp01(std::min(n, 1.0f - n) / look.swell) : 1.0f;
  // Smoothstep easing: swell 0.22 and thinWidth 0.3 give ramp 0.5 and width 0.65 at n = 0.11.
  const float smooth = ramp * ramp * (3.0f - 2.0f * ramp);
  span.width = look.thinWidth + (1.0f - look.thinWidth) * smooth;
  return span;
}

std::vector<std::vector<engine::Vec2>> SplashAt(float t, float width, const SplashLook& look) {
  std::vector<std::vector<engine::Vec2>> parts;
  if (!(width > 0.0f) || t < 0.0f) return parts;
  const float pulse = 0.85f + 0.15f * std::sin(kTau * look.ripplePulse * t);
  parts.push_back(Ellipse({0.0f, 0.0f}, 0.5f * look.rippleSize.x * width * pulse,
                          0.5f * look.rippleSize.y * width * pulse, kRipplePoints));
  for (int side : {-1, 1}) {
    // The two drops leap in turn, each rising and falling on a parabola.
    const float phase = t * look.dropRate + (side > 0 ? 0.5f : 0.0f);
    // k runs from 0 to 1 in each leap, and 4k(1 - k) peaks at 1 halfway.
    const float k = phase - std::floor(phase);
    const engine::Vec2 at{static_cast<float>(side) * look.dropSpread * k,
                          look.dropHeight * width * 4.0f * k * (1.0f - k)};
    const float r = look.dropSize * width * (1.0f - 0.5f * k);
    if (r > 0.0f) parts.push_back(Ellipse(at, r, r, kDropPoints));
  }
  return parts;
}

}  // namespace decant
