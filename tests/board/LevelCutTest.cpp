// The level-cut geometry on its own: the height that holds a given area, found
// without building the part below it, agrees with the outline actually cut there.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/board/LevelCut.h"

namespace decant {
namespace {

TEST(LevelCutTest, TheLevelForAnAreaHoldsThatAreaAtEveryAngle) {
  const Outline inside = TubeInside(0.57, 0.6, 4.2, 10);
  const double whole = Area(inside);
  for (int degrees = -180; degrees < 180; degrees += 7) {
    const double a = degrees * std::numbers::pi / 180.0;
    // A turned and unevenly scaled tube: the height function is any linear one.
    const CutPoint up{-std::sin(a) * 1.3, std::cos(a) * 0.8};
    for (const double fraction : {0.0, 1e-7, 0.01, 0.2, 0.5, 0.77, 0.999999, 1.0}) {
      const double want = fraction * whole;
      const double level = LevelForArea(inside, up, want);
      EXPECT_NEAR(Area(Slab(inside, up, -INFINITY, level)), want, 1e-9 * whole)
          << degrees << " degrees, fraction " << fraction;
      EXPECT_NEAR(AreaBelow(inside, up, level), want, 1e-9 * whole) << degrees << " degrees, fraction " << fraction;
    }
  }
}

TEST(LevelCutTest, StackedLayersEachCoverTheirAmountAndOverflowIsNotDrawn) {
  const Outline inside = TubeInside(0.57, 0.6, 4.2, 10);
  const double whole = Area(inside);
  const double perUnit = whole / 4.5;  // the last layer does not fit
  const std::vector<double> amounts{1.0, 0.5, 0.0, 2.0, 2.0};
  for (int degrees = -170; degrees < 180; degrees += 17) {
    const double a = degrees * std::numbers::pi / 180.0;
    const CutPoint up{-std::sin(a), std::cos(a) * 1.2};
    const LevelLayers cut = CutLayers(inside, up, amounts, perUnit);
    ASSERT_EQ(cut.layers.size(), amounts.size());
    for (const std::size_t i : {0u, 1u, 3u}) {
      EXPECT_NEAR(Area(cut.layers[i]), amounts[i] * perUnit, 1e-9 * whole) << degrees << " degrees, layer " << i;
    }
    EXPECT_TRUE(cut.layers[2].empty()) << degrees << " degrees";
    EXPECT_NEAR(Area(cut.layers[4]), whole - 3.5 * perUnit, 1e-9 * whole) << degrees << " degrees";
    EXPECT_NEAR(cut.levels[0], LevelForArea(inside, up, perUnit), 1e-12) << degrees << " degrees";
  }
}

TEST(LevelCutTest, OutlinesWithFlatSidesAndFewCorners) {
  // A square on its side and on its corner (equal corner heights, a one-point bottom).
  const Outline square{{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
  struct Case {
    CutPoint up;
    double area, level;
  };
  const double r = std::sqrt(0.5);
  for (const Case& c : {Case{{0.0, 1.0}, 0.25, 0.25}, Case{{0.0, 1.0}, 1.0, 1.0}, Case{{r, r}, 0.5, r},
                        Case{{r, r}, 0.125, 0.5 * r}, Case{{0.0, 2.0}, 0.5, 1.0}}) {
    EXPECT_NEAR(LevelForArea(square, c.up, c.area), c.level, 1e-12) << c.up.x << "," << c.up.y << " " << c.area;
  }
  EXPECT_EQ(LevelForArea({}, {0.0, 1.0}, 1.0), 0.0);
  EXPECT_EQ(AreaBelow(square, {0.0, 1.0}, -1.0), 0.0);
  EXPECT_NEAR(AreaBelow(square, {0.0, 1.0}, 2.0), 1.0, 1e-15);
}

}  // namespace
}  // namespace decant
