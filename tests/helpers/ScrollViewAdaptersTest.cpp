// Scroll-to-item on the engine's own UI: rect-laid-out children and the
// recycling scroll list.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/helpers/ScrollViewAdapters.h"

namespace {

using engine::Vec2;
namespace US = decant::tools::PreferenceHelpers;

// Supplies a canvas and small builders, so the adapters are tested against real layout instead of
// the hand-made containers of the helper tests.
class ScrollViewAdaptersTest : public testing::Test {
 protected:
  engine::HeadlessDriver driver{540, 960};  // the canvas scale is 1
  engine::GameObject* canvas = nullptr;

  void SetUp() override {
    canvas = engine::CreateGameObject("canvas");
    canvas->AddComponent<engine::Canvas>();
  }

  engine::RectTransform* Rect(const char* name, engine::GameObject* parent, Vec2 size) {
    auto* rect = engine::CreateGameObject(name, parent)->AddComponent<engine::RectTransform>();
    rect->sizeDelta = size;
    return rect;
  }

  // Builds a list with a view 500 high and cells of 100 x 100 stacked in one column, so the
  // content is 100 high for each item.
  engine::RecyclingScrollList* List(int items) {
    engine::RectTransform* viewport = Rect("levels", canvas, {540, 500});
    auto* list = viewport->gameObject()->AddComponent<engine::RecyclingScrollList>();
    // The template is a function that builds a new cell whenever it is called, so cells do not
    // share an object.
    list->cellTemplate = engine::Prefab{"cell", [] {
                                          auto* cell = engine::CreateGameObject("cell");
                                          cell->AddComponent<engine::RectTransform>();
                                          return cell;
                                        }};
    list->layout.cellWidth = 100;
    list->layout.cellHeight = 100;
    // Set after the template and the cell size, so the list already has both when it learns how
    // many items to show.
    list->SetTotalCount(items);
    return list;
  }
};

TEST_F(ScrollViewAdaptersTest, RecyclingListScrollsTheItemIntoTheMiddle) {
  engine::RecyclingScrollList* list = List(100);  // content 10000 high, view 500
  decant::tools::RecyclingListView view(*list);

  US::ShowChildInScrollView(view, 50, nullptr, 0);  // items run down the negative axis
  // Item 50 starts 50 * 100 = 5000 down, and half the view is taken off to bring it to the middle.
  EXPECT_FLOAT_EQ(list->contentOffset(), 5000.0f - 250.0f);
  engine::GameObject* cell = list->CellForIndex(50);
  ASSERT_NE(cell, nullptr);
  // The adapter's position for an item must match where the list really puts the cell; otherwise
  // scrolling would aim beside it.
  EXPECT_EQ(cell->GetComponent<engine::RectTransform>()->anchoredPosition, view.content().childAnchoredPosition(50));

  US::ShowChildInScrollView(view, 500, nullptr, 0);  // past the end: the last item, clamped
  // The index is limited to 99, whose target 9900 - 250 = 9650 lies past the end and is cut to
  // 10000 - 500 = 9500.
  EXPECT_FLOAT_EQ(list->contentOffset(), 9500.0f);
  US::ShowChildInScrollView(view, 0, nullptr, 0);
  // The target 0 - 250 is negative, so the list stays at its start.
  EXPECT_FLOAT_EQ(list->contentOffset(), 0.0f);

  engine::RecyclingScrollList* empty = List(0);
  decant::tools::RecyclingListView emptyView(*empty);
  US::ShowChildInScrollView(emptyView, 3, nullptr, 0);
  // Without items there is no child to aim for, and the offset must stay where it was.
  EXPECT_FLOAT_EQ(empty->contentOffset(), 0.0f);
}

TEST_F(ScrollViewAdaptersTest, RectChildrenReportTheirLayout) {
  engine::RectTransform* panel = Rect("panel", canvas, {300, 1200});
  Rect("a", panel->gameObject(), {10, 10})->anchoredPosition = {0, -100};
  Rect("b", panel->gameObject(), {10, 10})->anchoredPosition = {0, -700};
  decant::tools::RectChildren children(*panel->gameObject());
  EXPECT_EQ(children.childCount(), 2);
  // Index 1 is the second child made: children are numbered in the order they were added to the
  // panel.
  EXPECT_EQ(children.childAnchoredPosition(1), (Vec2{0, -700}));
  EXPECT_EQ(children.rectSize(), (Vec2{300, 1200}));

  // The list scrolls by the panel's children; its own extent still clamps.
  engine::RecyclingScrollList* list = List(10);  // content 1000, view 500
  decant::tools::RecyclingListView view(*list);
  // The child at 700 comes from the panel, while the view height and the limit of 1000 - 500 = 500
  // come from the list.
  US::ShowChildInScrollView(view, 1, &children, 0);
  EXPECT_FLOAT_EQ(list->contentOffset(), 450.0f);  // 700 - 250, below the list's 500 limit
  // The adapter keeps no position of its own: setting one moves the panel itself.
  children.SetAnchoredPosition({5, 6});
  EXPECT_EQ(panel->anchoredPosition, (Vec2{5, 6}));

  engine::GameObject* bare = engine::CreateGameObject("bare", canvas);
  // An object without a rect has no layout to report, so the adapter refuses it when it is built
  // and not at the first query.
  EXPECT_THROW(decant::tools::RectChildren{*bare}, std::invalid_argument);
}

}  // namespace
