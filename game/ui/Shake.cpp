/*
 * Begin starts a timed sideways offset, and Update applies it around the resting x until the time
 * runs out, then restores that x exactly.
 */
#include "game/ui/Shake.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/media/UI.h"
#include "game/common/Motion.h"

namespace decant {
namespace {
// The same three swings as a tube that refuses a pour.
constexpr float kShakeCycles = 3.0f;
}  // namespace

void Shake::Begin() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  // A restart in mid-shake keeps the old base; reading x then would make the current offset
  // permanent.
  if (!_running) _baseX = rect->anchoredPosition.x;
  _left = seconds;
  _running = true;
}

void Shake::Update() {
  if (!_running) return;
  auto* rect = GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  _left -= engine::Time::deltaTime();
  if (_left <= 0.0f) {
    rect->anchoredPosition.x = _baseX;
    _running = false;
  } else {
    const float t = 1.0f - _left / seconds;
    rect->anchoredPosition.x = _baseX + ShakeOffset(t, amplitude, kShakeCycles);
  }
  engine::Engine::MarkChanged();
}

}  // namespace decant
