/*
 * Shows and hides a panel by switching its game object on and off, with an optional animation.
 * Xianshi activates the object before it plays Show, while Yancang plays Hide and deactivates the
 * object at the end. Both go through SetCurrentShoZhuangtai, and OnEnable and OnDisable carry the
 * dependent objects along.
 */
#include "game/ui/ShowOrHide.h"

#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Tween.h"
#include "engine/media/Animator.h"

namespace decant {

std::int32_t ShowOrHide::SHOW_HASH() {
    static const std::int32_t hash = engine::Animator::StringToHash("Show");
    return hash;
}

std::int32_t ShowOrHide::HIDE_HASH() {
    static const std::int32_t hash = engine::Animator::StringToHash("Hide");
    return hash;
}

ShowZhuangtaiEvent::Token ShowOrHide::SubscribeChangedShowZhuangtai(ShowZhuangtaiEvent::Handler handler) {
    return ChangedShowZhuangtai.Subscribe(std::move(handler));
}

void ShowOrHide::UnsubscribeChangedShowZhuangtai(ShowZhuangtaiEvent::Token token) {
    ChangedShowZhuangtai.Unsubscribe(token);
}

bool ShowOrHide::Xianshiing() const { return gameObject()->activeSelf(); }

void ShowOrHide::SetXianshiing(bool visible) {
    // Returning on no change keeps subscribers from hearing the same visibility twice.
    if (gameObject()->activeSelf() == visible) return;
    gameObject()->SetActive(visible);  // runs OnEnable / OnDisable at once
    if (ChangedShowZhuangtai.HasSubscribers()) ChangedShowZhuangtai.Raise(this, visible);
}

void ShowOrHide::SetCurrentShoZhuangtai(XianshiZhuangtai state) {
    if (state == currentZhanshiZhuangtai) return;
    // HideAnimation falls in neither branch: the object must stay active until Hide, or the
    // animation could not be seen.
    const bool shown = state == XianshiZhuangtai::ShowAnimation || state == XianshiZhuangtai::Show;
    if (shown && !Xianshiing()) {
        SetXianshiing(true);
    } else if (state == XianshiZhuangtai::Hide && Xianshiing()) {
        SetXianshiing(false);
    }
    // Written last: the handlers and subscribers above still see the old state.
    currentZhanshiZhuangtai = state;
}

void ShowOrHide::OnEnable() {
    for (engine::GameObject* obj : dependObjects) {
        // The list does not own these objects, so one may have been destroyed since it was added.
        if (engine::IsAlive(obj)) obj->SetActive(true);
    }
}

void ShowOrHide::OnDisable() {
    for (engine::GameObject* obj : dependObjects) {
        if (engine::IsAlive(obj)) obj->SetActive(false);
    }
}

void ShowOrHide::WaitForStateEnd(std::int32_t hash, std::function<void()> action) {
    engine::Animator* anim = animator;
    engine::WaitForCondition(
        *gameObject(),
        [anim, hash] {
            // The hash is compared as well as the time, so a finished earlier state does not pass
            // for the end of this one.
            const auto info = anim->GetCurrentAnimatorStateInfo(0);
            return info.shortNameHash == hash && info.normalizedTime >= 0.99f;
        },
        std::move(action));
}

void ShowOrHide::Xianshi(bool animate, std::function<void()> completed) {
    // Shown means the object is active, so this also throws while a hide animation is still
    // running.
    if (Xianshiing()) throw engine::InvalidOperationError("The panel '" + gameObject()->name + "' is already shown");
    SetCurrentShoZhuangtai(XianshiZhuangtai::ShowAnimation);
    // Shared by both paths: the state is already Show when the hook and then the callback run.
    auto finish = [this, completed = std::move(completed)] {
        SetCurrentShoZhuangtai(XianshiZhuangtai::Show);
        DangShowFinished();
        if (completed) completed();
    };
    if (Animated(animate)) {
        animator->Play(SHOW_HASH());
        WaitForStateEnd(SHOW_HASH(), std::move(finish));
    } else {
        finish();
    }
}

void ShowOrHide::Yancang(bool animate, std::function<void()> completed) {
    if (!Xianshiing()) throw engine::InvalidOperationError("The panel '" + gameObject()->name + "' is already hidden");
    SetCurrentShoZhuangtai(XianshiZhuangtai::HideAnimation);
    if (Animated(animate)) {
        animator->Play(HIDE_HASH());
        WaitForStateEnd(HIDE_HASH(), [this, completed = std::move(completed)] {
            SetCurrentShoZhuangtai(XianshiZhuangtai::Hide);
            DangHideFinished();
            if (completed) completed();
        });
    } else {
        SetCurrentShoZhuangtai(XianshiZhuangtai::Hide);
        if (completed) completed();
    }
}

}  // namespace decant
