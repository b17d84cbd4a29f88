#include <gtest/gtest.h>

#include <vector>

#include "game/board/BoardLayout.h"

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
      {5, {3, 2}, {}},          {6, {3, 3}, {}},          {7, {4, 3}, {}},          {8, {4, 4}, {}},
      {9, {5, 4}, {}},          {10, {5, 5}, {}},         {11, {6, 5}, {4, 4, 3}},  {12, {6, 6}, {4, 4, 4}},
      {13, {7, 6}, {5, 5, 3}},  {14, {7, 7}, {5, 5, 4}},  {15, {8, 7}, {6, 6, 3}},  {16, {8, 8}, {6, 6, 4}},
      {17, {9, 8}, {6, 6, 5}},  {18, {9, 9}, {6, 6, 6}},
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
  for (float aspect : {0.45f, 0.5625f, 0.75f, 1.2f}) {
    SCOPED_TRACE(aspect);
    float width = 0;
    auto p = Layout(7, aspect, 1.0f, 0.0f, 0.0f, &width);
    ASSERT_EQ(p.size(), 7u);
    const float d = 6.0f / aspect;  // width stays 6 L: (4 + 1) L is smaller
    const float xs[] = {-1.5f, -0.5f, 0.5f, 1.5f, -1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 7; ++i) {
      EXPECT_NEAR(p[i].x, xs[i], kTol);
      EXPECT_NEAR(p[i].y, i < 4 ? d / 7 - 2.4f : -d / 7 - 2.4f, kTol);
    }
    EXPECT_FLOAT_EQ(width, 6.0f);
  }
}

TEST(BoardLayout, RowHeightsOfTheWorkedExamples) {
  struct Case {
    int count;
    float aspect;
    float width;             // assumed board width, L = 1
    std::vector<float> ys;   // one per row, origin at y = 0.5
  };
  const float py = 0.5f;
  const std::vector<Case> cases = {
      {8, 0.5f, 6.0f, {py + 12 / 7.0f - 2.4f, py - 12 / 7.0f - 2.4f}},
      {11, 0.75f, 7.0f, {py + (7 / 0.75f) / 7 - 2.4f, py - (7 / 0.75f) / 7 - 2.4f}},
      {11, 0.5f, 6.0f, {py + 12 / 4.2f - 2.7f, py - 2.7f, py - 12 / 4.2f - 2.7f}},
      {15, 0.5f, 7.0f, {py + 14 / 4.5f - 2.7f, py - 2.7f, py - 14 / 4.5f - 2.7f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    float width = 0;
    auto p = Layout(c.count, c.aspect, 1.0f, 0.0f, py, &width);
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

TEST(CameraSizeTable, SizesByTubeCount) {
  const CameraSizeTable table({{4, 7.9f}, {8, 8.9f}, {10, 9.9f}, {14, 10.5f}, {1 << 30, 11.5f}});
  const std::pair<int, float> cases[] = {{0, 7.9f},  {4, 7.9f},   {5, 8.9f},   {8, 8.9f},   {9, 9.9f},
                                         {10, 9.9f}, {11, 10.5f}, {14, 10.5f}, {15, 11.5f}, {40, 11.5f}};
  for (auto [tubes, size] : cases) EXPECT_FLOAT_EQ(table.SizeFor(tubes), size) << tubes;
  EXPECT_THROW(CameraSizeTable().SizeFor(3), std::logic_error);
}

}  // namespace
}  // namespace decant
