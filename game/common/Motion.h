#pragma once
// Shapes of the small motions shared by the board and the screens: an ease-out
// for lifts and a decaying side-to-side shake for a refused tap.

#include <cmath>
#include <numbers>

namespace decant {

// Fast start, gentle stop: 0 at 0, 1 at 1, never past 1.
constexpr float EaseOutCubic(float n) {
  const float m = 1.0f - (n < 0.0f ? 0.0f : n > 1.0f ? 1.0f : n);
  return 1.0f - m * m * m;
}

// Side offset of a shake at progress n (0..1): `cycles` swings whose width
// shrinks to nothing, starting and ending at rest.
inline float ShakeOffset(float n, float amplitude, float cycles) {
  if (!(n > 0.0f) || n >= 1.0f) return 0.0f;
  const float fade = 1.0f - n;
  return amplitude * fade * fade * std::sin(2.0f * std::numbers::pi_v<float> * cycles * n);
}

}  // namespace decant
