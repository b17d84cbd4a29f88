/*
 * Builds a message box from UI objects and mirrors a timing model onto it. ShowMessage and Update
 * change the model, then Refresh copies its text, alpha and visibility to the box. Awake creates
 * the box; until then, style, offset and messages are only stored, and they take effect once it
 * exists.
 */
#include "engine/widgets/ToastQueue.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/media/UI.h"

namespace engine {

namespace {
ObjectRef<ToastQueue>& Latest() {
  static ObjectRef<ToastQueue> latest;
  return latest;
}
}  // namespace

ToastQueue* ToastQueue::Current() {
  return Latest().get();
}

void ToastQueue::Awake() {
  // The newest queue replaces any earlier one, which does not become current again when this one
  // is destroyed.
  Latest() = ObjectRef<ToastQueue>(this);
  if (GetComponent<RectTransform>() == nullptr) {
    auto* rect = gameObject()->AddComponent<RectTransform>();
    rect->Stretch();
  }
  box_ = CreateGameObject("ToastBox", gameObject());
  auto* boxRect = box_->AddComponent<RectTransform>();
  boxRect->anchorMin = {0.5f, 0.0f};
  boxRect->anchorMax = {0.5f, 0.0f};
  boxRect->pivot = {0.5f, 0.0f};
  boxRect->anchoredPosition = {0.0f, bottomOffset};
  boxRect->sizeDelta = {500.0f, 60.0f};
  group_ = box_->AddComponent<CanvasGroup>();
  group_->interactable = false;
  group_->blocksRaycasts = false;
  // The shadow first, so the card is drawn over it; both fade with the box.
  GameObject* shadow = CreateGameObject("ToastShadow", box_);
  shadowRect_ = shadow->AddComponent<RectTransform>();
  shadowRect_->Stretch();
  shadow_ = shadow->AddComponent<UIImage>();
  shadow_->raycastTarget = false;
  GameObject* card = CreateGameObject("ToastCard", box_);
  card->AddComponent<RectTransform>()->Stretch();
  card_ = card->AddComponent<UIImage>();
  card_->raycastTarget = false;

  GameObject* label = CreateGameObject("ToastText", box_);
  auto* labelRect = label->AddComponent<RectTransform>();
  labelRect->Stretch();
  // On a stretched rect a negative size is an inset: the 500 by 60 box leaves 472 by 52 for text.
  labelRect->sizeDelta = {-28.0f, -8.0f};
  text_ = label->AddComponent<UIText>();
  text_->fontSize = fontSize;
  text_->raycastTarget = false;
  text_->wrap = true;  // a longer notice takes two lines
  // Needs the card, shadow and text created above, since it writes to all three.
  SetStyle(style_);
  box_->SetActive(false);
}

void ToastQueue::SetStyle(const Style& style) {
  style_ = style;
  if (box_ == nullptr) return;
  card_->color = style.background;
  card_->cornerRadius = style.cornerRadius;
  shadow_->color = style.shadow;
  shadow_->cornerRadius = style.cornerRadius;
  shadowRect_->anchoredPosition = {0.0f, -style.shadowDrop};
  text_->color = style.textColor;
  Engine::MarkChanged();
}

void ToastQueue::OnDestroy() {
  // An older queue destroyed late must not clear a newer one's registration.
  if (Latest().get() == this) Latest().reset();
}

void ToastQueue::SetBottomOffset(float offset) {
  bottomOffset = offset;
  if (box_ != nullptr) box_->GetComponent<RectTransform>()->anchoredPosition = {0.0f, offset};
}

void ToastQueue::ShowMessage(const std::string& text, float seconds) {
  // The model raises negative seconds to zero, so such a message starts fading at the next step.
  model_.Enqueue(text, seconds);
  Refresh();
}

void ToastQueue::Update() {
  if (!model_.busy()) return;
  model_.Step(Time::deltaTime());
  // Also runs on the step that empties the model, which is what hides the box.
  Refresh();
}

void ToastQueue::Refresh() {
  if (box_ == nullptr) return;
  const bool visible = model_.busy();
  if (box_->activeSelf() != visible) box_->SetActive(visible);
  if (!visible) return;
  if (text_->text != model_.currentText()) text_->text = model_.currentText();
  // With 0.25 s of the 1 s fade left, alpha is 0.25.
  group_->alpha = model_.alpha();
  text_->fontSize = fontSize;
  Engine::MarkChanged();
}

}  // namespace engine
