// The game's shared random generator (one stream, seedable for tests).
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  /// Restarts the shared stream; the same seed gives the same draws.
  static void Seed(std::uint32_t seed);
  /// Uniform float in [a, b], both ends included; Range(a, a) is a. Order of a and b is free.
  static float Range(float a, float b);
  /// Uniform integer in [a, b) (b excluded); a when a == b. When b < a the draw is in (b, a].
  static int Range(int a, int b);
  /// Uniform float in [0, 1], both ends included.
  static float value();
};

}  // namespace engine
