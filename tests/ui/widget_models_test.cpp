// The scroll list's grid maths and motion, and the toast queue's timing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/widgets/ScrollGridModel.h"
#include "engine/widgets/ToastQueueModel.h"

namespace {

engine::ScrollGridLayout Grid(int count, int columns) {
  engine::ScrollGridLayout g;
  g.itemCount = count;
  g.columns = columns;
  g.cellWidth = 100;
  g.cellHeight = 100;
  g.spacingX = 10;
  g.spacingY = 20;
  g.paddingTop = 30;
  g.paddingBottom = 30;
  return g;
}

}  // namespace

TEST(ScrollGridLayout, ContentAndVisibleRange) {
  const auto g = Grid(1490, 4);  // 373 rows, pitch 120
  EXPECT_EQ(g.RowCount(), 373);
  EXPECT_FLOAT_EQ(g.ContentHeight(), 60 + 373 * 100 + 372 * 20);
  // At the top a 600-high viewport shows rows 0..4 (row 4 starts at 510).
  EXPECT_EQ(g.VisibleRange(0, 600), std::make_pair(0, 20));
  // Opening at item 40 puts row 10 at the top with one spacing gap above it;
  // row 9 is out of view, row 14 is the last one in.
  const float off = g.OffsetForIndex(40, 600);
  EXPECT_FLOAT_EQ(off, 1210);
  EXPECT_EQ(g.VisibleRange(off, 600), std::make_pair(40, 60));
  EXPECT_EQ(g.VisibleRange(off - 1, 600), std::make_pair(36, 60));
  // The last partial row.
  const auto last = g.VisibleRange(g.MaxOffset(600), 600);
  EXPECT_EQ(last.second, 1490);
  EXPECT_LE(last.first, 1488);
}

TEST(ScrollGridLayout, OpeningOffsetClampsAtTheEnd) {
  const auto g = Grid(10, 1);
  EXPECT_FLOAT_EQ(g.OffsetForIndex(0, 500), 0);
  EXPECT_FLOAT_EQ(g.OffsetForIndex(9, 500), g.MaxOffset(500));
  EXPECT_FLOAT_EQ(Grid(2, 1).MaxOffset(5000), 0);
  EXPECT_EQ(Grid(0, 3).VisibleRange(0, 500), std::make_pair(0, 0));
}

TEST(ScrollGridLayout, ColumnsFitTheWidthBetweenTheirBounds) {
  auto g = Grid(100, 4);  // cells 100 wide, 10 apart
  g.paddingLeft = 20;
  struct Case {
    float width;
    int columns;
  };
  // n columns need 40 + 110 n - 10 units.
  for (const Case& c : {Case{300, 4}, Case{470, 4}, Case{580, 5}, Case{579, 4}, Case{1140, 10}, Case{3000, 12}}) {
    EXPECT_EQ(g.FitColumns(c.width, 4, 12), c.columns) << c.width;
  }
  EXPECT_EQ(g.FitColumns(3000, 4, 0), 4) << "no upper bound above the lower one: the lower one holds";
}

TEST(ScrollMotion, AGlideEasesToItsTargetAndAPressStopsIt) {
  engine::ScrollMotion m;
  m.SetBounds(1000);
  m.SetOffset(100);
  m.GlideTo(700, 0.5f);
  EXPECT_TRUE(m.moving());
  float last = m.offset();
  std::vector<float> steps;
  for (int i = 0; i < 30; ++i) {
    m.Step(1 / 60.f);
    steps.push_back(m.offset() - last);
    last = m.offset();
  }
  EXPECT_FLOAT_EQ(m.offset(), 700);
  EXPECT_FALSE(m.moving());
  EXPECT_GT(steps.front(), steps[25]) << "fast at first, settling gently";
  for (float step : steps) EXPECT_GE(step, 0.0f);
  // A target past the end glides to the end; a press on the way stops it there.
  m.GlideTo(5000, 0.5f);
  m.Step(0.1f);
  const float caught = m.offset();
  EXPECT_GT(caught, 700);
  m.BeginDrag(300);
  EXPECT_TRUE(m.pressStoppedCoast()) << "the press only stops the list";
  m.EndDrag();
  m.Step(0.5f);
  EXPECT_FLOAT_EQ(m.offset(), caught);
  m.GlideTo(5000, 0.5f);
  m.Step(1.0f);
  EXPECT_FLOAT_EQ(m.offset(), 1000);
}

TEST(ScrollMotion, TapDragInertiaAndWheel) {
  engine::ScrollMotion m;
  m.SetBounds(1000);
  // A small wobble stays a tap and does not scroll.
  m.BeginDrag(500);
  m.DragTo(505, 1 / 60.f);
  m.EndDrag();
  EXPECT_FALSE(m.dragged());
  EXPECT_FLOAT_EQ(m.offset(), 0);
  // Dragging the content up scrolls forward and coasts after release.
  m.BeginDrag(500);
  for (int i = 1; i <= 10; ++i) m.DragTo(500 - 20.0f * i, 1 / 60.f);
  EXPECT_TRUE(m.dragged());
  const float afterDrag = m.offset();
  EXPECT_GT(afterDrag, 150);
  m.EndDrag();
  EXPECT_GT(m.velocity(), 0);
  for (int i = 0; i < 600 && m.moving(); ++i) m.Step(1 / 60.f);
  EXPECT_FALSE(m.moving());
  EXPECT_GT(m.offset(), afterDrag);
  EXPECT_LE(m.offset(), 1000);
  // Once at rest, a still press is a tap again: nothing of the flick stays.
  m.BeginDrag(500);
  EXPECT_FALSE(m.dragged());
  EXPECT_FALSE(m.pressStoppedCoast());
  m.EndDrag();
  EXPECT_FALSE(m.moving());
  // Wheel up goes back, never past the start.
  m.Wheel(100);
  EXPECT_FLOAT_EQ(m.offset(), 0);
  m.Wheel(-1);
  EXPECT_FLOAT_EQ(m.offset(), m.wheelStep);
}

TEST(ToastQueueModel, MessagesShowOneAfterAnotherWithTheirHide) {
  engine::ToastQueueModel q;
  for (int i = 0; i < 3; ++i) q.Enqueue("msg" + std::to_string(i), 1.5f);
  // Each message: 1.5 s shown, then 1 s hiding. Sample every 0.1 s.
  std::vector<std::pair<std::string, engine::ToastQueueModel::Phase>> seen;
  for (int step = 0; step < 80; ++step) {
    if (seen.empty() || seen.back().first != q.currentText() || seen.back().second != q.phase())
      seen.emplace_back(q.currentText(), q.phase());
    q.Step(0.1f);
  }
  using P = engine::ToastQueueModel::Phase;
  const std::vector<std::pair<std::string, P>> expected = {
      {"msg0", P::Showing}, {"msg0", P::Hiding}, {"msg1", P::Showing}, {"msg1", P::Hiding},
      {"msg2", P::Showing}, {"msg2", P::Hiding}, {"", P::Idle}};
  EXPECT_EQ(seen, expected);
}

TEST(ToastQueueModel, TimingOfOneMessage) {
  engine::ToastQueueModel q;
  q.Enqueue("a", 1.5f);
  q.Step(1.49f);
  EXPECT_EQ(q.phase(), engine::ToastQueueModel::Phase::Showing);
  q.Step(0.02f);
  EXPECT_EQ(q.phase(), engine::ToastQueueModel::Phase::Hiding);
  EXPECT_NEAR(q.alpha(), 0.99f, 1e-3);
  q.Step(0.98f);
  EXPECT_TRUE(q.busy());
  q.Step(0.02f);
  EXPECT_FALSE(q.busy());
}
