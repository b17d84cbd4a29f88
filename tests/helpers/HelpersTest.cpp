// Vector, scalar, colour and layout helpers of the toolbox.

#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/helpers/ColorHelpers.h"
#include "game/helpers/NumberHelpers.h"
#include "game/helpers/ScrollHelpers.h"
#include "game/helpers/VectorHelpers.h"

namespace {

using engine::Vec2;
using engine::Vec2i;
using engine::Vec3;
namespace VE = decant::VectorHelpers;
namespace US = decant::tools::PreferenceHelpers;

// Compares each component with an absolute tolerance of 1e-5, because a computed point can miss
// the exact value by a rounding step.
void ExpectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// The components 1, 2 and 3 all differ, and so do the replacements 7 and 8, so a helper that
// writes the wrong component or swaps its two values cannot produce the expected vector.
TEST(VectorHelpers, EditsReplaceOnlyTheNamedComponents) {
  const Vec3 v{1, 2, 3};
  EXPECT_EQ(VE::WithX(v, 9), (Vec3{9, 2, 3}));
  EXPECT_EQ(VE::WithY(v, 9), (Vec3{1, 9, 3}));
  EXPECT_EQ(VE::WithZ(v, 9), (Vec3{1, 2, 9}));
  EXPECT_EQ(VE::WithX(Vec2{1, 2}, 9), (Vec2{9, 2}));
  EXPECT_EQ(VE::WithY(Vec2{1, 2}, 9), (Vec2{1, 9}));
  EXPECT_EQ(VE::WithXY(v, 7, 8), (Vec3{7, 8, 3}));
  EXPECT_EQ(VE::WithXZ(v, 7, 8), (Vec3{7, 2, 8}));
  EXPECT_EQ(VE::WithYZ(v, 7, 8), (Vec3{1, 7, 8}));
  // The flat vector carries z in its y slot: (1, 2, 3) becomes (1, 3), and the way back fills y
  // with 0 unless a height is passed.
  EXPECT_EQ(VE::ToXZ(v), (Vec2{1, 3}));
  EXPECT_EQ(VE::FromXZ(Vec2{1, 3}), (Vec3{1, 0, 3}));
  EXPECT_EQ(VE::FromXZ(Vec2{1, 3}, 5.0f), (Vec3{1, 5, 3}));
  const engine::Color c = decant::ColorHelpers::WithAlpha({0.1f, 0.2f, 0.3f, 1.0f}, 0.25f);
  EXPECT_EQ(c, (engine::Color{0.1f, 0.2f, 0.3f, 0.25f}));
}

TEST(VectorHelpers, RandomWithinOrdersItsBounds) {
  // A fixed seed makes the draws repeat from run to run, so the result of the sampling below does
  // not change by chance.
  engine::Random::Seed(7);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    // The bounds are given high first; the float form must still stay between -1 and 3.
    const float f = VE::RandomWithin(Vec2{3.0f, -1.0f});
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 3.0f);
    const int n = VE::RandomWithin(Vec2i{5, 2});  // 2, 3 or 4; never 5
    ASSERT_GE(n, 2);
    ASSERT_LT(n, 5);
    sawLow = sawLow || n == 2;
  }
  // The range checks alone would accept a generator that returned only 3 and 4, so the lower bound
  // must also be seen at least once.
  EXPECT_TRUE(sawLow);
  // With the upper bound left out, equal bounds describe an empty range; the shared value is
  // expected back.
  EXPECT_EQ(VE::RandomWithin(Vec2i{4, 4}), 4);
}

TEST(VectorHelpers, LerpClampsItsFactorAndClampKeepsItsBoundsAsGiven) {
  EXPECT_FLOAT_EQ(VE::Lerp(Vec2i{2, 4}, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(VE::Lerp(Vec2i{2, 4}, 2.0f), 4.0f);
  EXPECT_FLOAT_EQ(VE::Lerp(Vec2i{2, 4}, -1.0f), 2.0f);
  // Lerp keeps the order of its bounds, unlike RandomWithin: 4 + (2 - 4) * 0.25 = 3.5.
  EXPECT_FLOAT_EQ(VE::Lerp(Vec2i{4, 2}, 0.25f), 3.5f);
  EXPECT_FLOAT_EQ(VE::Clamp(Vec2{0, 10}, 12), 10);
  EXPECT_FLOAT_EQ(VE::Clamp(Vec2{0, 10}, -3), 0);
  EXPECT_FLOAT_EQ(VE::Clamp(Vec2{0, 10}, 4), 4);
  // Reversed bounds are not swapped: the lower test wins.
  EXPECT_FLOAT_EQ(VE::Clamp(Vec2{10, 0}, 4), 10);
  // 12 is not below 10, so the lower test lets it through, and the upper test then cuts it to 0.
  EXPECT_FLOAT_EQ(VE::Clamp(Vec2{10, 0}, 12), 0);
}

// The segment runs from the origin to vec. The flag depends on more than the nearest point: for
// (0,4) the point lies on the end itself at distance 0 and the flag is false, while (0,6) projects
// onto (3,3) with a factor of 18 / 18 = 1 from outside and the flag is true.
struct NearestCase {
  Vec2 vec, point, expected;
  float distance;
  bool endNearest;
};

TEST(VectorHelpers, NearestPointOnSegment) {
  const NearestCase cases[] = {
      {{4, 0}, {2, 3}, {2, 0}, 3.0f, false},             // foot of the perpendicular
      {{4, 0}, {-1, 1}, {0, 0}, std::sqrt(2.0f), true},  // behind the origin
      {{4, 0}, {6, 1}, {4, 0}, std::sqrt(5.0f), true},   // past the end
      {{0, 4}, {0, 4}, {0, 4}, 0.0f, false},             // on the segment
      {{3, 3}, {0, 6}, {3, 3}, std::sqrt(18.0f), true},  // exactly square to the end
      {{0, 0}, {3, 4}, {0, 0}, 5.0f, true},              // zero-length segment: its one point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "vec (" << c.vec.x << "," << c.vec.y << ") point (" << c.point.x << ","
                                    << c.point.y << ")");
    // Both outputs start with values the call must replace: no distance is negative, and the flag
    // begins as the opposite of the expected one, so an output left unwritten fails in each case.
    float distance = -1.0f;
    bool endNearest = !c.endNearest;
    ExpectNear(VE::GetNearestPointToVector(c.vec, c.point, distance, endNearest), c.expected);
    EXPECT_NEAR(distance, c.distance, 1e-4f);
    EXPECT_EQ(endNearest, c.endNearest);
    // The shorter overloads must agree with the full one on the same input, so a change to one of
    // them cannot drift from the others unnoticed.
    float shortDistance = -1.0f;
    ExpectNear(VE::GetNearestPointToVector(c.vec, c.point, shortDistance), c.expected);
    EXPECT_FLOAT_EQ(shortDistance, distance);
    ExpectNear(VE::GetNearestPointToVector(c.vec, c.point), c.expected);
  }
}

// Digits below the given power of ten are dropped: 1234 with digit 2 gives 12 * 100 = 1200, and
// -57 with digit 1 gives -50 rather than -60. A negative digit gives 0, and so does digit 10,
// whose power of ten no longer fits a 32-bit int. Digit 0 returns the value unchanged, even
// INT_MIN.
TEST(NumberHelpers, FloorToRoundsTowardsZero) {
  struct {
    int value, digit, expected;
  } const cases[] = {
      {1234, 2, 1200},          {-1234, 2, -1200},         {57, 0, 57},  {-57, 1, -50},         {99, 2, 0}, {5, -1, 0},
      {INT_MAX, 9, 2000000000}, {INT_MIN, 9, -2000000000}, {123, 10, 0}, {INT_MIN, 0, INT_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decant::NumberHelpers::FloorTo(c.value, c.digit), c.expected) << c.value << " to " << c.digit;
  }
}

// The offset is a distance and not a share of the travel: a travel of 2 and one of 4 are both
// pushed by exactly 1. Left of +x is +y and left of +y is -x; a negative offset goes to the right.
TEST(PreferenceHelpers, MiddlePointIsPushedLeftOfTheTravel) {
  EXPECT_EQ(US::GetMiddlePoint({0, 0, 0}, {2, 0, 0}, 1), (Vec3{1, 1, 0}));
  EXPECT_EQ(US::GetMiddlePoint({0, 0, 0}, {2, 0, 0}, -2), (Vec3{1, -2, 0}));
  EXPECT_EQ(US::GetMiddlePoint({0, 0, 0}, {0, 4, 0}, 1), (Vec3{-1, 2, 0}));
  // Same x and y: no side direction, just the midpoint (z too).
  EXPECT_EQ(US::GetMiddlePoint({1, 1, 0}, {1, 1, 4}, 3), (Vec3{1, 1, 2}));
}

TEST(PreferenceHelpers, GetRandomArrayElement) {
  engine::Random::Seed(3);
  const std::vector<int> values{10, 20, 30};
  for (int i = 0; i < 50; ++i) {
    const int v = US::GetRandom(values);
    EXPECT_TRUE(v == 10 || v == 20 || v == 30);
  }
  // An empty array has no element to return, so the call must throw instead of reading from it.
  EXPECT_THROW(US::GetRandom(std::vector<int>{}), std::out_of_range);
}

// A container laid out by hand: children at given anchored positions.
class FakeContainer : public decant::tools::ScrollContainer {
 public:
  std::vector<Vec2> children;
  Vec2 size;
  // Neither start value is zero, so the axis that must not scroll can be seen to keep its value.
  Vec2 position{7, 9};

  int childCount() const override { return static_cast<int>(children.size()); }
  // The checked access throws for a bad index, so a helper that passed on 99 or -3 without
  // limiting it first would fail the test.
  Vec2 childAnchoredPosition(int index) const override { return children.at(index); }
  Vec2 rectSize() const override { return size; }
  Vec2 anchoredPosition() const override { return position; }
  void SetAnchoredPosition(Vec2 p) override { position = p; }
};

class FakeScroll : public decant::tools::ScrollingView {
 public:
  bool isVertical = true;
  Vec2 size{100, 200};
  FakeContainer own;

  bool vertical() const override { return isVertical; }
  Vec2 rectSize() const override { return size; }
  // Hands out a reference, so the position the helper sets lands in own, where the tests read it.
  decant::tools::ScrollContainer& content() override { return own; }
};

// The target is the child's position less half the view, with the sign turned, then limited to the
// content's spare length of 1000 - 200 = 800. The calls with 1 as last argument have children on
// the positive axis and end in -800 to 0; the vertical calls with 0, -1 and 2 have them on the
// negative axis and end in 0 to 800. Child indexes outside the list are moved to the nearest valid
// one.
TEST(PreferenceHelpers, ShowChildInScrollViewCentresTheChildWithinTheContent) {
  FakeScroll view;  // view 100 x 200
  view.own.size = {300, 1000};
  view.own.children = {{0, 50}, {0, 300}, {0, 950}};

  US::ShowChildInScrollView(view, 1, nullptr, 1);  // -(300 - 100) = -200
  EXPECT_EQ(view.own.position, (Vec2{7, -200}));
  US::ShowChildInScrollView(view, 0, nullptr, 1);  // -(50 - 100) = 50, clamped to 0
  EXPECT_EQ(view.own.position, (Vec2{7, 0}));
  US::ShowChildInScrollView(view, 99, nullptr, 1);  // last child: -850, clamped to -(1000 - 200)
  EXPECT_EQ(view.own.position, (Vec2{7, -800}));

  // Content laid out along the negative axis.
  view.own.children = {{0, -50}, {0, -400}, {0, -950}};
  US::ShowChildInScrollView(view, 1, nullptr, 0);  // -100 + 400 = 300
  EXPECT_EQ(view.own.position, (Vec2{7, 300}));
  US::ShowChildInScrollView(view, 5, nullptr, -1);  // 850, clamped to 1000 - 200
  EXPECT_EQ(view.own.position, (Vec2{7, 800}));
  US::ShowChildInScrollView(view, -3, nullptr, 2);  // first child: 50 - 100 < 0 -> 0
  EXPECT_EQ(view.own.position, (Vec2{7, 0}));

  // Horizontal: widths, and y is kept.
  view.isVertical = false;
  view.own.position = {0, 9};
  view.own.children = {{120, 0}, {250, 0}};
  // The horizontal limit is 300 - 100 = 200, so the target sits exactly on it.
  US::ShowChildInScrollView(view, 1, nullptr, 1);  // -(250 - 50) = -200
  EXPECT_EQ(view.own.position, (Vec2{-200, 9}));
}

TEST(PreferenceHelpers, ShowChildInScrollViewUsesAnotherContentOnlyToFindTheChild) {
  FakeScroll view;
  view.own.size = {100, 1000};
  FakeContainer other;
  other.size = {100, 50};  // would clamp everything if it were used
  other.children = {{0, 500}};
  // The child's 500 comes from other, but the limit comes from the view's own content: -(500 -
  // 100) = -400 lies within its 1000 - 200 = 800.
  US::ShowChildInScrollView(view, 0, &other, 1);
  EXPECT_EQ(view.own.position, (Vec2{7, -400}));
  EXPECT_EQ(other.position, (Vec2{7, 9}));

  // No children: nothing moves.
  FakeContainer empty;
  view.own.position = {1, 2};
  US::ShowChildInScrollView(view, 0, &empty, 1);
  // With no other content given, the children are looked up in the view's own content, which has
  // none here either.
  US::ShowChildInScrollView(view, 0, nullptr, 1);
  EXPECT_EQ(view.own.position, (Vec2{1, 2}));
}

}  // namespace
