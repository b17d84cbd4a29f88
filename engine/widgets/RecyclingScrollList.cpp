/*
 * Shows a long grid through a small set of reused cell objects. Update turns pointer and wheel
 * input into an offset held by `motion`; Relayout asks `layout` which indices that offset shows,
 * then keeps, releases or takes cells to match. Released cells wait inactive in a spare list until
 * another index needs one. Live cells stay in ascending index order, which lookups and the merge
 * in Relayout rely on. Scroll bounds are refreshed before an offset is set, because `motion`
 * clamps to them.
 */
#include "engine/widgets/RecyclingScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/media/UI.h"

namespace engine {

// Content hangs from the viewport's top edge with a top pivot, so an offset of 0 shows the first
// row and a larger one moves the content up.
void RecyclingScrollList::Awake() {
  content_ = CreateGameObject("Content", gameObject());
  contentRect_ = content_->AddComponent<RectTransform>();
  contentRect_->anchorMin = {0.0f, 1.0f};
  contentRect_->anchorMax = {1.0f, 1.0f};
  contentRect_->pivot = {0.5f, 1.0f};
  contentRect_->anchoredPosition = {0.0f, 0.0f};
  contentRect_->sizeDelta = {0.0f, 0.0f};
}

RectTransform* RecyclingScrollList::Rect() const {
  return GetComponent<RectTransform>();
}

// Falls back to 1 without a canvas or with a factor of 0 or less, since callers divide by the
// result.
float RecyclingScrollList::ScaleFactor() const {
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  const float f = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  return f > 0.0f ? f : 1.0f;
}

// Converts screen pixels to layout units: 1080 pixels at a factor of 2 are 540 units.
Vec2 RecyclingScrollList::viewportSize() const {
  RectTransform* rect = Rect();
  if (rect == nullptr) return {0.0f, 0.0f};
  const UIRect screen = rect->ScreenRect();
  const float f = ScaleFactor();
  return {screen.width / f, screen.height / f};
}

Vec2 RecyclingScrollList::contentSize() const {
  return {layout.ContentWidth(), layout.ContentHeight()};
}

// Returns true only when the column count changed; the cells are then gone and the caller must run
// Relayout. With 500 units of width, cells of 100, spacing 10 and no padding, (500 + 10) / 110
// gives 4 columns, if the limits allow it.
bool RecyclingScrollList::FitColumns() {
  if (maxColumns <= 0) return false;
  // Remembered once, because layout.columns is overwritten below and would otherwise raise the
  // floor after each widening.
  if (minColumns_ == 0) minColumns_ = std::max(1, layout.columns);
  const Vec2 viewport = viewportSize();
  if (viewport.x <= 0.0f) return false;
  const int columns = layout.FitColumns(viewport.x, minColumns_, maxColumns);
  if (columns == layout.columns) return false;
  // The first row in view stays in view: its first item heads the new rows.
  const int first = layout.VisibleRange(motion.offset(), viewport.y).first;
  // `first` had to be read under the old count. Item 12 heads row 4 of three columns but row 3 of
  // four, so the offset is worked out again and no cell can keep its place.
  layout.columns = columns;
  for (Cell& cell : cells_) Release(cell);
  cells_.clear();
  motion.SetBounds(layout.MaxOffset(viewport.y));
  motion.SetOffset(layout.OffsetForIndex(first, viewport.y));
  return true;
}

// Cells that stay in view are not told their index again; RefillCells does that. A negative count
// becomes 0.
void RecyclingScrollList::SetTotalCount(int count) {
  FitColumns();
  layout.itemCount = std::max(0, count);
  motion.SetBounds(layout.MaxOffset(viewportSize().y));
  Relayout();
}

void RecyclingScrollList::SetContentOffset(float offset) {
  motion.SetBounds(layout.MaxOffset(viewportSize().y));
  motion.SetOffset(offset);
  Relayout();
}

// SetBounds only clamps the offset, whereas SetOffset would also end a coast or glide.
void RecyclingScrollList::LayoutChanged() {
  motion.SetBounds(layout.MaxOffset(viewportSize().y));
  Relayout();
}

void RecyclingScrollList::RefillCells(int startIndex) {
  FitColumns();
  for (Cell& cell : cells_) Release(cell);
  cells_.clear();
  const float viewH = viewportSize().y;
  motion.SetBounds(layout.MaxOffset(viewH));
  motion.SetOffset(layout.OffsetForIndex(startIndex, viewH));
  Relayout();
}

// With the target at 1000, the offset at 5000 and maxDistance 600, the distance is -4000, so the
// list jumps to 1600 and glides up from there.
void RecyclingScrollList::GlideToIndex(int index, float seconds, float maxDistance, float minDistance) {
  FitColumns();
  const float viewH = viewportSize().y;
  motion.SetBounds(layout.MaxOffset(viewH));
  const float target = layout.OffsetForIndex(index, viewH);
  const float distance = target - motion.offset();
  if (std::fabs(distance) > maxDistance) {
    motion.SetOffset(target - std::copysign(maxDistance, distance));
  } else if (std::fabs(distance) < minDistance) {
    // The start is above the target whichever side the list was on.
    motion.SetOffset(std::max(0.0f, target - minDistance));
  }
  // Must follow the jumps: SetOffset cancels a glide, and GlideTo starts from the current offset.
  motion.GlideTo(target, seconds);
  Relayout();
}

// Until Update handles a new press, the drag flags still describe the previous one, so speed and
// glide are asked directly. BeginDrag then clears both and records the catch for
// pressStoppedCoast.
bool RecyclingScrollList::isDragging() const {
  // A press the list has not seen yet (down and up before its Update) on a
  // coasting or gliding list only stops it.
  if (Input::GetMouseButtonDown(0) && pressFrame_ != Time::frameCount())
    return motion.velocity() != 0.0f || motion.gliding();
  return motion.dragged() || motion.pressStoppedCoast();
}

int RecyclingScrollList::firstVisibleIndex() const {
  return cells_.empty() ? -1 : cells_.front().index;
}

std::vector<GameObject*> RecyclingScrollList::liveCells() const {
  std::vector<GameObject*> out;
  out.reserve(cells_.size());
  for (const Cell& cell : cells_) out.push_back(cell.object);
  return out;
}

GameObject* RecyclingScrollList::CellForIndex(int idx) const {
  for (const Cell& cell : cells_) {
    if (cell.index == idx) return cell.object;
  }
  return nullptr;
}

// Destroyed objects are not pooled. Clearing the pointer keeps one object from entering the spare
// list twice.
void RecyclingScrollList::Release(Cell& cell) {
  if (cell.object == nullptr || !IsAlive(cell.object)) return;
  cell.object->SetActive(false);
  spare_.push_back(cell.object);
  cell.object = nullptr;
}

// A spare may have been destroyed while it waited, so dead ones are discarded until a live one
// turns up.
GameObject* RecyclingScrollList::TakeCell() {
  while (!spare_.empty()) {
    GameObject* obj = spare_.back();
    spare_.pop_back();
    if (IsAlive(obj)) {
      obj->SetActive(true);
      return obj;
    }
  }
  return cellTemplate.valid() ? Instantiate(cellTemplate, content_) : nullptr;
}

// Three columns of 100 by 50 cells with spacing 10 and no padding are 320 wide. In a 400-wide
// viewport item 7 (row 2, column 1) lands at x = 40 + 110 = 150, y = -120; y is negative because
// UI coordinates grow upwards.
void RecyclingScrollList::PlaceCell(Cell& cell) {
  if (auto* rect = cell.object->GetComponent<RectTransform>()) {
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {0.0f, 1.0f};
    rect->pivot = {0.0f, 1.0f};
    rect->sizeDelta = {layout.cellWidth, layout.cellHeight};
    // Centre the grid horizontally in the viewport.
    const float spare = std::max(0.0f, viewportSize().x - layout.ContentWidth());
    rect->anchoredPosition = {spare * 0.5f + layout.ItemLeft(cell.index), -layout.ItemTop(cell.index)};
  }
  for (ScrollCell* receiver : cell.object->GetComponentsInChildren<ScrollCell>(true)) {
    receiver->ScrollCellIndex(cell.index);
  }
}

// Releasing comes before taking, so cells that leave the view serve the items that enter it. When
// the range moves from 6..14 to 9..17, the objects of 6 to 8 are reused for 15 to 17.
void RecyclingScrollList::Relayout() {
  if (contentRect_ == nullptr) return;
  contentRect_->anchoredPosition = {0.0f, motion.offset()};
  const auto [first, last] = layout.VisibleRange(motion.offset(), viewportSize().y);
  // Keep the cells still in view, release the rest.
  std::vector<Cell> kept;
  kept.reserve(static_cast<std::size_t>(std::max(0, last - first)));
  for (Cell& cell : cells_) {
    if (cell.index >= first && cell.index < last && cell.object != nullptr && IsAlive(cell.object)) {
      kept.push_back(cell);
    } else {
      Release(cell);
    }
  }
  std::vector<Cell> next;
  next.reserve(kept.size());
  std::size_t k = 0;
  // `kept` is in index order too, so one cursor is enough to merge it with the new range.
  for (int idx = first; idx < last; ++idx) {
    if (k < kept.size() && kept[k].index == idx) {
      next.push_back(kept[k++]);
      continue;
    }
    GameObject* obj = TakeCell();
    if (obj == nullptr) break;
    Cell cell{obj, idx};
    PlaceCell(cell);
    next.push_back(cell);
  }
  cells_ = std::move(next);
}

void RecyclingScrollList::Update() {
  RectTransform* rect = Rect();
  if (rect == nullptr) return;
  const float f = ScaleFactor();
  const Vec2 pointer = Input::mousePosition();
  const bool inside = rect->ScreenRect().Contains(pointer);
  // Read before SetBounds, so an offset clamped by a shorter range also counts as movement below.
  const float before = motion.offset();
  const Vec2 viewport = viewportSize();
  const bool resized = viewport.x != lastViewport_.x || viewport.y != lastViewport_.y;
  lastViewport_ = viewport;
  motion.SetBounds(layout.MaxOffset(viewport.y));

  if (Input::GetMouseButtonDown(0) && inside) {
    pressedInside_ = true;
    pressFrame_ = Time::frameCount();
    motion.BeginDrag(pointer.y / f);
  }
  // Depends on where the press began, so a drag goes on when the pointer leaves the list.
  if (pressedInside_) {
    motion.DragTo(pointer.y / f, Time::deltaTime());
    // The second test ends the drag even if the frame of the release was missed.
    if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) {
      motion.EndDrag();
      pressedInside_ = false;
    }
  } else {
    motion.Step(Time::deltaTime());
  }
  if (inside && Input::mouseWheel() != 0.0f) motion.Wheel(Input::mouseWheel());
  // When FitColumns returns true the cells are already dropped and Relayout places new ones.
  if (resized && !FitColumns()) {
    for (Cell& cell : cells_) PlaceCell(cell);  // the grid stays centred
  }
  if (motion.offset() != before || resized || cells_.empty()) Relayout();
}

}  // namespace engine
