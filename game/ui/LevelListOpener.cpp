#include "game/ui/LevelListOpener.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "engine/widgets/ToastQueue.h"
#include "game/board/BoardScene.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/Shake.h"
#include "game/ui/UiRules.h"

namespace decant {

std::string LevelListAccess::LockedText(int levelToFinish) {
  return "Finish level " + std::to_string(levelToFinish) + " first";
}

void LevelListAccess::RefuseLockedCell(engine::GameObject* cell) {
  if (cell != nullptr) {
    auto* shake = cell->GetComponent<Shake>();
    if (shake == nullptr) shake = cell->AddComponent<Shake>();
    shake->Begin();
  }
  PlayRefusalSound();
  if (engine::ToastQueue* toast = engine::ToastQueue::Current()) {
    // One toast at a time: quick taps on locked cells do not queue a long line.
    const std::string text = LockedText(SceneChanger::FinishedLevelCount() + 1);
    const auto& q = toast->queue();
    if (q.waitingCount() == 0 && !(q.busy() && q.currentText() == text)) toast->ShowMessage(text, kLockedToastSeconds);
  }
}

void LevelListOpener::Start() {
  if (panel != nullptr) {
    _token = panel->SubscribeShownChanged([this](Panel*, bool shown) {
      if (!shown) return;
      // Arriving, the list has not filled itself yet: it scrolls once it has.
      if (!_arrived) ScrollToCurrent();
    });
    _subscribed = true;
  }
  if (LevelListAccess::TakeOpenListOnArrival() && panel != nullptr && !panel->IsShown()) {
    _arrived = true;
    panel->Show(false, {});
  }
}

void LevelListOpener::Update() {
  if (list == nullptr) return;
  if (_arrived && list->firstVisibleIndex() >= 0) {
    _arrived = false;
    ScrollToCurrent(arrivalScreens);
  }
  // The banner covers the bottom of the list: the last row must scroll clear of it.
  auto* canvas = list->gameObject()->GetComponentInParent<engine::Canvas>();
  const float scale = canvas != nullptr && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const float padding = bottomPadding + ui_services::BannerHeightPixels() / scale;
  if (std::fabs(list->layout.paddingBottom - padding) < 0.5f) return;
  list->layout.paddingBottom = padding;
  // A banner that comes while the list glides to the current level lets it glide on.
  list->LayoutChanged();
}

void LevelListOpener::OnDestroy() {
  if (_subscribed && panel != nullptr && engine::IsAlive(panel)) panel->UnsubscribeShownChanged(_token);
  _subscribed = false;
}

void LevelListOpener::ScrollToCurrent(float lead) {
  if (list == nullptr) return;
  const float screen = list->viewportSize().y;
  list->GlideToIndex(ui_rules::LevelListOpeningIndex(SceneChanger::FinishedLevelCount()), glideSeconds,
                     glideScreens * screen, lead * screen);
  engine::Engine::MarkChanged();
}

}  // namespace decant
