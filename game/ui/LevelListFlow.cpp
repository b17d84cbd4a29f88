/*
 * Opens and scrolls the level list and refuses taps on locked cells. LevelListOpener subscribes to
 * its panel before it consumes the one-shot open request, so the show it starts itself also
 * scrolls the list; its Update keeps the bottom padding in step with the banner. RefuseLockedCell
 * starts a Shake on the cell, which plays out over the following frames, and asks for a toast.
 */
#include "game/ui/LevelListFlow.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "engine/widgets/ToastQueue.h"
#include "game/board/BoardScene.h"
#include "game/common/Motion.h"
#include "game/ui/GameFlow.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/UiRules.h"

namespace decant {
namespace {
// The same three swings as a tube that refuses a pour.
constexpr float kShakeCycles = 3.0f;
}  // namespace

std::string LevelListFlow::LockedText(int levelToFinish) {
  return "Finish level " + std::to_string(levelToFinish) + " first";
}

void LevelListFlow::RefuseLockedCell(engine::GameObject* cell) {
  if (cell != nullptr) {
    auto* shake = cell->GetComponent<Shake>();
    if (shake == nullptr) shake = cell->AddComponent<Shake>();
    shake->Begin();
  }
  PlayRefusalSound();
  if (engine::ToastQueue* toast = engine::ToastQueue::Current()) {
    // One toast at a time: quick taps on locked cells do not queue a long line.
    const std::string text = LockedText(GameFlow::FinishedLevelCount() + 1);
    const auto& q = toast->queue();
    // Adds nothing while a toast waits or this same text is on screen; behind a different toast,
    // one message may queue.
    if (q.waitingCount() == 0 && !(q.busy() && q.currentText() == text)) toast->ShowMessage(text, kLockedToastSeconds);
  }
}

void LevelListOpener::Start() {
  if (panel != nullptr) {
    _token = panel->SubscribeShownChanged([this](Panel*, bool shown) {
      if (shown) ScrollToCurrent();
    });
    _subscribed = true;
  }
  // The request is taken first, so it is used up even without a panel. The IsShown test matters
  // because Panel::Show throws on an active panel.
  if (LevelListFlow::TakeOpenListOnArrival() && panel != nullptr && !panel->IsShown()) panel->Show(false, {});
}

void LevelListOpener::Update() {
  if (list == nullptr) return;
  // The banner covers the bottom of the list: the last row must scroll clear of it.
  auto* canvas = list->gameObject()->GetComponentInParent<engine::Canvas>();
  // Converts banner pixels to canvas units: at scale 2, a 100-pixel banner adds 50 to the default
  // 24, giving 74. A missing canvas or a scale of 0 counts as 1, which avoids dividing by zero.
  const float scale = canvas != nullptr && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const float padding = bottomPadding + ui_services::BannerHeightPixels() / scale;
  if (std::fabs(list->layout.paddingBottom - padding) < 0.5f) return;
  list->layout.paddingBottom = padding;
  list->SetContentOffset(list->contentOffset());
}

void LevelListOpener::OnDestroy() {
  if (_subscribed && panel != nullptr && engine::IsAlive(panel)) panel->UnsubscribeShownChanged(_token);
  _subscribed = false;
}

void LevelListOpener::ScrollToCurrent() {
  if (list == nullptr) return;
  list->RefillCells(ui_rules::LevelListOpeningIndex(GameFlow::FinishedLevelCount()));
  engine::Engine::MarkChanged();
}

void Shake::Begin() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  // The rest position is saved only when no shake is running; a second tap in mid-swing would
  // otherwise save a displaced x and leave the cell shifted.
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
    // Progress from 0 to 1: with 0.07 of 0.35 seconds left, t is 0.8. A duration of 0 ends in the
    // branch above and never divides.
    const float t = 1.0f - _left / seconds;
    rect->anchoredPosition.x = _baseX + ShakeOffset(t, amplitude, kShakeCycles);
  }
  engine::Engine::MarkChanged();
}

}  // namespace decant
