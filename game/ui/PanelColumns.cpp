/*
 * Rearranges a card when the canvas changes shape. The first Update that finds a canvas remembers
 * the upright positions and size; each later one only compares the room with them and calls
 * Arrange when the choice flips. Both layouts are computed from the remembered values, so repeated
 * turns add up no error.
 */
#include "game/ui/PanelColumns.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace decant {

void PanelColumns::Remember() {
  auto* card = GetComponent<engine::RectTransform>();
  _uprightSize = card->sizeDelta;
  float bottom = 0.0f, firstBottom = 0.0f, secondTop = 1e9f, secondBottom = 0.0f;
  for (engine::RectTransform* r : first) {
    _first.push_back({r, r->anchoredPosition});
    // Positions run negative downwards from the card's top, so the negated y plus the height is a
    // control's lower edge.
    firstBottom = std::max(firstBottom, -r->anchoredPosition.y + r->sizeDelta.y);
  }
  for (engine::RectTransform* r : second) {
    _second.push_back({r, r->anchoredPosition});
    secondTop = std::min(secondTop, -r->anchoredPosition.y);
    secondBottom = std::max(secondBottom, -r->anchoredPosition.y + r->sizeDelta.y);
  }
  bottom = std::max(firstBottom, secondBottom);
  // Beside the upper stack the lower one starts level with its second control
  // (the first is the title, across the top of the card).
  const float besideTop = _first.size() > 1 ? -_first[1].upright.y : 0.0f;
  _secondLift = _second.empty() ? 0.0f : secondTop - besideTop;
  const float margin = _uprightSize.y - bottom;
  // The side-by-side card is as tall as its longer column and keeps the upright card's bottom
  // margin.
  _sideHeight = std::max(firstBottom, secondBottom - _secondLift) + margin;
}

void PanelColumns::Arrange(bool sideBySide) {
  auto* card = GetComponent<engine::RectTransform>();
  // For a card 440 wide and a gap of 24 the columns move 232 each way and the card becomes 904
  // wide.
  const float shift = sideBySide ? (_uprightSize.x + gap) * 0.5f : 0.0f;
  for (std::size_t i = 0; i < _first.size(); ++i) {
    // The title keeps the middle of the card.
    const float x = i == 0 ? 0.0f : -shift;
    _first[i].rect->anchoredPosition = _first[i].upright + engine::Vec2{x, 0.0f};
  }
  for (const Spot& s : _second) {
    s.rect->anchoredPosition = s.upright + engine::Vec2{shift, sideBySide ? _secondLift : 0.0f};
  }
  card->sizeDelta = sideBySide ? engine::Vec2{2.0f * _uprightSize.x + gap, _sideHeight} : _uprightSize;
  engine::Engine::MarkChanged();
}

void PanelColumns::Update() {
  const auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  if (canvas == nullptr || GetComponent<engine::RectTransform>() == nullptr) return;
  if (_arranged < 0) Remember();
  const engine::Vec2 room = canvas->size();
  const bool side = room.y < _uprightSize.y + 2.0f * screenMargin && room.x > 2.0f * _uprightSize.x + gap;
  // The initial -1 matches neither layout, so the first pass always arranges.
  if (static_cast<int>(side) == _arranged) return;
  _arranged = side ? 1 : 0;
  Arrange(side);
}

}  // namespace decant
