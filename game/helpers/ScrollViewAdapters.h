#pragma once
// The engine's UI pieces seen through the toolbox's scrolling interfaces, so
// that ShowChildInScrollView works on them:
//   - RectChildren: any object whose children are placed by RectTransform
//     (sizes in canvas layout units);
//   - RecyclingListView: the recycling scroll list, whose items are children
//     of its content whether or not a cell is alive for them right now.

#include "engine/core/GameObject.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/helpers/ScrollHelpers.h"

namespace decant::tools {

class RectChildren : public ScrollContainer {
 public:
  /// `container` must carry a RectTransform; so must every child asked about.
  explicit RectChildren(engine::GameObject& container);

  int childCount() const override;
  engine::Vec2 childAnchoredPosition(int index) const override;
  engine::Vec2 rectSize() const override;
  engine::Vec2 anchoredPosition() const override;
  void SetAnchoredPosition(engine::Vec2 position) override;

 private:
  engine::GameObject& container_;
  engine::RectTransform& rect_;
};

class RecyclingListView : public ScrollingView {
 public:
  explicit RecyclingListView(engine::RecyclingScrollList& list) : list_(list), content_(list) {}

  bool vertical() const override { return true; }
  engine::Vec2 rectSize() const override { return list_.viewportSize(); }
  ScrollContainer& content() override { return content_; }

 private:
  // Item i sits where the list places its cell: pivot at the cell's top-left,
  // y going down from the content's top edge. Scrolling down by d is an
  // anchored position of (0, d), as with any top-anchored content.
  class Items : public ScrollContainer {
   public:
    explicit Items(engine::RecyclingScrollList& list) : list_(list) {}
    int childCount() const override { return list_.totalCount(); }
    engine::Vec2 childAnchoredPosition(int index) const override;
    engine::Vec2 rectSize() const override { return list_.contentSize(); }
    engine::Vec2 anchoredPosition() const override { return {0.0f, list_.contentOffset()}; }
    void SetAnchoredPosition(engine::Vec2 position) override { list_.SetContentOffset(position.y); }

   private:
    engine::RecyclingScrollList& list_;
  };

  engine::RecyclingScrollList& list_;
  Items content_;
};

}  // namespace decant::tools
