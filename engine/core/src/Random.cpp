/*
 * Draws random numbers from one shared generator that starts at seed 0, so a run repeats the same
 * sequence unless Seed changes it. Results depend on the order of calls across all users.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <random>

#include "engine/core/src/State.h"

namespace engine {

namespace {
std::mt19937& Gen() {
  static std::mt19937 gen(0u);
  return gen;
}
}  // namespace

void Random::Seed(std::uint32_t seed) {
  Gen().seed(seed);
}

float Random::value() {
  // Divide by 2^32 - 1 so both 0 and 1 can come out.
  return static_cast<float>(static_cast<double>(Gen()()) / 4294967295.0);
}

float Random::Range(float a, float b) {
  const double u = static_cast<double>(Gen()()) / 4294967295.0;
  const float r = static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * u);
  return std::clamp(r, std::min(a, b), std::max(a, b));
}

int Random::Range(int a, int b) {
  if (a == b) return a;
  const long long lo = std::min(a, b);
  const long long span = static_cast<long long>(std::max(a, b)) - lo;  // <= 2^32 - 1
  // Scales a 32-bit draw to the span. For a = 5, b = 2 the span is 3, a draw of 2^31 gives 1 and
  // the result is 4: a can come out, b cannot.
  const unsigned long long draw =
      (static_cast<unsigned long long>(Gen()()) * static_cast<unsigned long long>(span)) >> 32;
  const long long off = static_cast<long long>(draw);  // in [0, span)
  return a < b ? static_cast<int>(a + off) : static_cast<int>(a - off);
}

void detail::ResetRandom() {
  Gen().seed(0u);
}

}  // namespace engine
