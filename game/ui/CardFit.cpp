/*
 * Refits the card only when the canvas height changes, starting each time from the position first
 * seen, so a lowered card rises again on a taller canvas.
 */
#include "game/ui/CardFit.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/UI.h"

namespace decant {

void CardFit::Update() {
  auto* rect = GetComponent<engine::RectTransform>();
  const auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  if (rect == nullptr || canvas == nullptr) return;
  if (_preferred < 0.0f) _preferred = rect->anchoredPosition.y;
  const float height = canvas->size().y;
  if (height == _fittedFor) return;
  _fittedFor = height;
  // Canvas 600, card 400 and margin 12 allow at most 188.
  float y = std::min(_preferred, height - rect->sizeDelta.y - margin);
  if (y < 0.0f) y = (height - rect->sizeDelta.y) * 0.5f;  // taller than the canvas: centred
  rect->anchoredPosition.y = y;
  engine::Engine::MarkChanged();
}

}  // namespace decant
