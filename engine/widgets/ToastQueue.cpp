/*
 * Drives a message box from the timing model: ShowMessage and Update feed the model, and Refresh
 * copies its visibility, text and fade to the widgets built in Awake. The queue that awoke last is
 * the one Current returns. A message queued before Awake waits in the model until the box exists.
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

ToastQueue* ToastQueue::Current() { return Latest().get(); }

void ToastQueue::Awake() {
    Latest() = ObjectRef<ToastQueue>(this);
    if (GetComponent<RectTransform>() == nullptr) {
        auto* rect = gameObject()->AddComponent<RectTransform>();
        rect->Stretch();
    }
    _box = CreateGameObject("ToastBox", gameObject());
    auto* boxRect = _box->AddComponent<RectTransform>();
    boxRect->anchorMin = {0.5f, 0.0f};
    boxRect->anchorMax = {0.5f, 0.0f};
    boxRect->pivot = {0.5f, 0.0f};
    boxRect->anchoredPosition = {0.0f, bottomOffset};
    boxRect->sizeDelta = {500.0f, 60.0f};
    _group = _box->AddComponent<CanvasGroup>();
    _group->interactable = false;
    // The box lies over other controls, so it stays out of hit tests and taps reach what is under
    // it.
    _group->blocksRaycasts = false;
    auto* image = _box->AddComponent<UIImage>();
    image->color = background;
    image->cornerRadius = 18.0f;
    image->raycastTarget = false;

    GameObject* label = CreateGameObject("ToastText", _box);
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->Stretch();
    labelRect->sizeDelta = {-28.0f, -8.0f};
    _text = label->AddComponent<UIText>();
    _text->fontSize = fontSize;
    _text->color = textColor;
    _text->raycastTarget = false;
    _text->wrap = true;  // a longer notice takes two lines
    _box->SetActive(false);
}

void ToastQueue::OnDestroy() {
    // An older queue destroyed after a newer one awoke must not clear the newer one's entry.
    if (Latest().get() == this) Latest().reset();
}

void ToastQueue::SetBottomOffset(float offset) {
    bottomOffset = offset;
    if (_box != nullptr) _box->GetComponent<RectTransform>()->anchoredPosition = {0.0f, offset};
}

void ToastQueue::ShowMessage(const std::string& text, float seconds) {
    _model.Enqueue(text, seconds);
    Refresh();
}

void ToastQueue::Update() {
    // Tested before Step: the step that ends the last message makes the model idle, and the
    // Refresh after it is what hides the box.
    if (!_model.busy()) return;
    _model.Step(Time::deltaTime());
    Refresh();
}

void ToastQueue::Refresh() {
    if (_box == nullptr) return;
    const bool visible = _model.busy();
    if (_box->activeSelf() != visible) _box->SetActive(visible);
    if (!visible) return;
    if (_text->text != _model.currentText()) _text->text = _model.currentText();
    _group->alpha = _model.alpha();
    _text->fontSize = fontSize;
    Engine::MarkChanged();
}

}  // namespace engine
