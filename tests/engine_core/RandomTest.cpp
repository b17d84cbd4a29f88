// The shared random stream: float ranges in either order, spread over the whole range.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.h"

using engine::Random;

namespace {

TEST(Random, FloatRangesSpreadOverTheWholeRangeInEitherOrder) {
  struct Case {
    float a, b;
  };
  for (const Case c : {Case{-1.0f, 1.0f}, Case{10.0f, 20.0f}, Case{0.45f, 1.0f}, Case{3.0f, 2.0f}}) {
    Random::Seed(5);
    const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b), middle = (lo + hi) / 2;
    int below = 0;
    for (int i = 0; i < 1000; ++i) {
      const float r = Random::Range(c.a, c.b);
      ASSERT_GE(r, lo);
      ASSERT_LE(r, hi);
      below += r < middle;
    }
    // A fixed seed gives the same count on every run; an even spread puts about half below.
    EXPECT_NEAR(below, 500, 60) << c.a << " to " << c.b;
  }
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
