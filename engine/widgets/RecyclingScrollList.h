#pragma once
// A vertical grid/list over N items that keeps only the visible cells alive.
// Cells are copies of a template; each time a cell is (re)used for an item the
// list tells it the item's index through ScrollCell::ScrollCellIndex on every
// component of the cell that implements it. The list scrolls by drag (with
// inertia after release) and by mouse wheel while the pointer is over it.
//
// Set-up: the list's object carries a RectTransform (the viewport) under a
// Canvas. The list makes a "Content" child that holds the cells. Layout units
// are the canvas's reference pixels.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/widgets/ScrollGridModel.h"

namespace engine {

class GameObject;
class RectTransform;

// Implemented by cell components that want to know which item they show.
class ScrollCell {
 public:
  virtual ~ScrollCell() = default;
  virtual void ScrollCellIndex(int idx) = 0;
};

class RecyclingScrollList : public Component {
 public:
  // Template of one cell; its root should carry a RectTransform.
  Prefab cellTemplate;
  // Grid geometry (cell size, columns, spacing, padding); itemCount is set
  // through SetTotalCount.
  ScrollGridLayout layout;
  // Scrolling motion settings (deceleration, wheel step, drag threshold).
  ScrollMotion motion;
  // Above 0: the grid takes as many columns as its viewport's width holds,
  // from layout.columns up to this many, and keeps its first row in view
  // when the count changes.
  int maxColumns = 0;

  void Awake() override;
  void Update() override;

  void SetTotalCount(int count);
  int totalCount() const { return layout.itemCount; }
  // Drops every cell and fills the view again with `startIndex`'s row at the top.
  void RefillCells(int startIndex = 0);

  // How far the content is scrolled (0 at the top), in layout units.
  float contentOffset() const { return motion.offset(); }
  void SetContentOffset(float offset);
  // After a change of the layout's padding: the scroll range follows, and the
  // content stays where it is (within the new range) and goes on moving.
  void LayoutChanged();
  // Scrolls so that `index`'s row comes to the top (as RefillCells puts it),
  // gliding there over `seconds`. From further than `maxDistance` away the
  // list first jumps to that distance; closer than `minDistance` it first
  // steps up to that distance above (or to the top), so the glide is seen.
  void GlideToIndex(int index, float seconds, float maxDistance, float minDistance = 0.0f);
  Vec2 viewportSize() const;
  Vec2 contentSize() const;

  // First index whose cell is live, and the live cells in index order.
  int firstVisibleIndex() const;
  std::vector<GameObject*> liveCells() const;
  GameObject* CellForIndex(int idx) const;
  // The current press has become a drag, or caught the list while it still
  // coasted (such a press only stops it): cell taps should be ignored. A press
  // that began in this frame has not moved yet, whatever the last one did
  // (a quick tap goes down and up within one frame, before the list's Update).
  bool isDragging() const;

 private:
  struct Cell {
    GameObject* object = nullptr;
    int index = -1;
  };

  void Relayout();
  bool FitColumns();
  void PlaceCell(Cell& cell);
  void Release(Cell& cell);
  GameObject* TakeCell();
  float ScaleFactor() const;
  RectTransform* Rect() const;

  GameObject* content_ = nullptr;
  RectTransform* contentRect_ = nullptr;
  std::vector<Cell> cells_;         // live, in index order
  std::vector<GameObject*> spare_;  // inactive, ready for reuse
  bool pressedInside_ = false;
  std::int64_t pressFrame_ = -1;
  Vec2 lastViewport_{0.0f, 0.0f};
  int minColumns_ = 0;  // layout.columns as set, the floor of fitted columns
};

}  // namespace engine
