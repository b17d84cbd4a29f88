#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/BoardLayout.h"
#include "game/board/BoardTuning.h"

namespace decant {
namespace {

constexpr float kTol = 1e-5f;

std::vector<LayoutPoint> Layout(int count, float aspect, float L = 1.0f, float px = 0.0f, float py = 0.0f,
                                float* width = nullptr) {
  float w = -1.0f;
  auto points = LayoutTubePositions(count, px, py, L, aspect, w);
  if (width) *width = w;
  return points;
}

struct RowCase {
  int count;
  std::vector<int> twoRows;    // on a wide screen
  std::vector<int> threeRows;  // on a narrow screen; empty when the count stays in two rows
};

TEST(BoardLayout, RowSizesFollowCountAndAspect) {
  const std::vector<RowCase> cases = {
      {5, {3, 2}, {}},         {6, {3, 3}, {}},         {7, {4, 3}, {}},         {8, {4, 4}, {}},
      {9, {5, 4}, {}},         {10, {5, 5}, {}},        {11, {6, 5}, {4, 4, 3}}, {12, {6, 6}, {4, 4, 4}},
      {13, {7, 6}, {5, 5, 3}}, {14, {7, 7}, {5, 5, 4}}, {15, {8, 7}, {6, 6, 3}}, {16, {8, 8}, {6, 6, 4}},
      {17, {9, 8}, {6, 6, 5}}, {18, {9, 9}, {6, 6, 6}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(LayoutRowSizes(c.count, 0.75f), c.twoRows);
    EXPECT_EQ(LayoutRowSizes(c.count, 0.5f), c.threeRows.empty() ? c.twoRows : c.threeRows);
    // The aspect test is strict: exactly 0.7 is a narrow screen.
    EXPECT_EQ(LayoutRowSizes(c.count, 0.7f), c.threeRows.empty() ? c.twoRows : c.threeRows);
    EXPECT_EQ(Layout(c.count, 0.5f).size(), static_cast<std::size_t>(c.count));
  }
  EXPECT_EQ(LayoutRowSizes(4, 0.5f), std::vector<int>{4});
}

TEST(BoardLayout, SmallCountsStandInOneRowBelowTheOrigin) {
  float width = 0;
  EXPECT_TRUE(Layout(0, 0.5f, 1.5f, 0, 0, &width).empty());
  EXPECT_FLOAT_EQ(width, 9.0f);

  auto one = Layout(1, 0.5f, 1.5f, 2.0f, 3.0f, &width);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FLOAT_EQ(one[0].x, 2.0f);
  EXPECT_FLOAT_EQ(one[0].y, 2.0f);

  const float L = 1.5f;
  auto four = Layout(4, 0.5f, L, 1.0f, 0.0f, &width);
  ASSERT_EQ(four.size(), 4u);
  const float xs[] = {1.0f - 1.5f * L, 1.0f - 0.5f * L, 1.0f + 0.5f * L, 1.0f + 1.5f * L};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(four[i].x, xs[i], kTol);
    EXPECT_FLOAT_EQ(four[i].y, -1.0f);
  }
  EXPECT_FLOAT_EQ(width, 6.0f * L);
}

TEST(BoardLayout, SevenTubesMakeFourOverThreeOnAnyScreen) {
  struct Case {
    float aspect;
    float top, bottom;  // row heights, worked out by hand
  };
  const Case cases[] = {
      {0.45f, -0.495238f, -4.304762f},
      {0.5625f, -0.876190f, -3.923810f},
      {0.75f, -1.257143f, -3.542857f},
      {1.2f, -1.685714f, -3.114286f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    float width = 0;
    auto p = Layout(7, c.aspect, 1.0f, 0.0f, 0.0f, &width);
    ASSERT_EQ(p.size(), 7u);
    const float xs[] = {-1.5f, -0.5f, 0.5f, 1.5f, -1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 7; ++i) {
      EXPECT_NEAR(p[i].x, xs[i], kTol);
      EXPECT_NEAR(p[i].y, i < 4 ? c.top : c.bottom, kTol);
    }
    EXPECT_FLOAT_EQ(width, 6.0f);
  }
}

TEST(BoardLayout, RowHeightsOfTheWorkedExamples) {
  struct Case {
    int count;
    float aspect;
    float width;            // assumed board width, L = 1
    std::vector<float> ys;  // one per row, origin at y = 0.5, worked out by hand
  };
  const std::vector<Case> cases = {
      {8, 0.5f, 6.0f, {-0.185714f, -3.614286f}},
      {11, 0.75f, 7.0f, {-0.566667f, -3.233333f}},
      {11, 0.5f, 6.0f, {0.657143f, -2.2f, -5.057143f}},
      {15, 0.5f, 7.0f, {0.911111f, -2.2f, -5.311111f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    float width = 0;
    auto p = Layout(c.count, c.aspect, 1.0f, 0.0f, 0.5f, &width);
    EXPECT_FLOAT_EQ(width, c.width);
    auto rows = LayoutRowSizes(c.count, c.aspect);
    ASSERT_EQ(rows.size(), c.ys.size());
    std::size_t i = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (int k = 0; k < rows[r]; ++k, ++i) {
        EXPECT_NEAR(p[i].y, c.ys[r], kTol) << "tube " << i;
        // Each row is centred on the origin, L apart.
        EXPECT_NEAR(p[i].x, -(rows[r] - 1) * 0.5f + k, kTol) << "tube " << i;
      }
    }
  }
}

// A tube's tap area in the world, standing at `at` and raised by `lift`.
struct Box {
  float left, right, bottom, top;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

Box TapBox(const BoardTuning& t, LayoutPoint at, float lift) {
  const float s = t.tube.scale;
  const float cx = at.x + s * t.tube.colliderOffset.x;
  const float cy = at.y + lift + s * t.tube.colliderOffset.y;
  const float hw = 0.5f * s * t.tube.colliderSize.x;
  const float hh = 0.5f * s * t.tube.colliderSize.y;
  return {cx - hw, cx + hw, cy - hh, cy + hh};
}

BoardTuning ShippedTuning() {
  std::ifstream in(std::string(DECANT_TEST_ASSET_DIR) + "/tuning/board.json");
  std::stringstream text;
  text << in.rdbuf();
  return ParseBoardTuning(text.str());
}

// Every board of the shipped pack (3 to 14 tubes, and one more with the extra
// tube) on phone screens from 2:1 to 5:3, with the shipped tuning: the tubes stand clear
// of each other in centred rows, stay inside the camera's view between the top
// bar and the banner even when lifted, and each is large enough to tap.
TEST(BoardLayout, ShippedBoardsFitTheViewWithRoomToTapEveryTube) {
  const BoardTuning t = ShippedTuning();
  const CameraSizeTable sizes(t.cameraSizes);
  constexpr float kReferenceHeight = 960.0f;  // the layout's reference screen, in pixels
  constexpr float kTopBar = 96.0f;            // pixels of the reference screen the top bar covers
  constexpr float kBanner = 90.0f;            // the tallest banner
  constexpr float kMinTap = 48.0f;            // smallest tap area side a finger hits reliably
  constexpr float kLift = 0.5f;
  for (const float aspect : {0.5f, 0.5625f, 0.6f}) {
    for (int start = 3; start <= 14; ++start) {
      for (const int count : {start, start + 1}) {
        SCOPED_TRACE(::testing::Message() << "aspect " << aspect << ", " << count << " tubes");
        const float size = sizes.SizeFor(start);  // the extra tube keeps the camera as it was
        const float pixelsPerUnit = kReferenceHeight / (2.0f * size);
        const Box view{-size * aspect, size * aspect, -size + kBanner / pixelsPerUnit, size - kTopBar / pixelsPerUnit};
        float width = 0;
        const auto points = LayoutTubePositions(count, t.boardX, t.boardY, t.minTubeSpacing, aspect, width);
        ASSERT_EQ(points.size(), static_cast<std::size_t>(count));
        std::map<float, std::vector<float>> rows;  // y -> the row's x positions
        for (std::size_t i = 0; i < points.size(); ++i) {
          rows[points[i].y].push_back(points[i].x);
          const Box home = TapBox(t, points[i], 0.0f);
          const Box lifted = TapBox(t, points[i], kLift);
          EXPECT_GE((home.right - home.left) * pixelsPerUnit, kMinTap) << "tube " << i;
          EXPECT_GE((home.top - home.bottom) * pixelsPerUnit, kMinTap) << "tube " << i;
          EXPECT_GE(home.left, view.left) << "tube " << i;
          EXPECT_LE(home.right, view.right) << "tube " << i;
          EXPECT_GE(home.bottom, view.bottom) << "tube " << i;
          EXPECT_LE(lifted.top, view.top) << "tube " << i;
          for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(home.Overlaps(TapBox(t, points[j], 0.0f))) << "tubes " << j << " and " << i;
        }
        EXPECT_LE(rows.size(), 3u);
        for (const auto& [y, xs] : rows) {
          EXPECT_NEAR(0.5f * (xs.front() + xs.back()), t.boardX, kTol) << "row at " << y;
        }
      }
    }
  }
}

TEST(CameraSizeTable, SizesByTubeCount) {
  const CameraSizeTable table({{4, 7.9f}, {8, 8.9f}, {10, 9.9f}, {14, 10.5f}, {1 << 30, 11.5f}});
  const std::pair<int, float> cases[] = {{0, 7.9f},  {4, 7.9f},   {5, 8.9f},   {8, 8.9f},   {9, 9.9f},
                                         {10, 9.9f}, {11, 10.5f}, {14, 10.5f}, {15, 11.5f}, {40, 11.5f}};
  for (auto [tubes, size] : cases) EXPECT_FLOAT_EQ(table.SizeFor(tubes), size) << tubes;
  EXPECT_THROW(CameraSizeTable().SizeFor(3), std::logic_error);
}

}  // namespace
}  // namespace decant
