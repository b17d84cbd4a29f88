#pragma once
// Animated panels. A panel keeps a four-state visibility, switches its own
// object on and off (its dependants follow), plays its "Show" or "Hide"
// animation and, when that has nearly ended, runs its finish hook and the
// caller's completion action.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/StaticEvent.h"

namespace engine {
class Animator;
}

namespace decant {

enum class XianshiZhuangtai : std::int32_t { ShowAnimation = 0, Show = 1, HideAnimation = 2, Hide = 3 };

class ShowOrHide;
using ShowZhuangtaiEvent = StaticEvent<ShowOrHide*, bool>;

// What every panel offers.
class CanShowOrHide {
public:
    virtual ~CanShowOrHide() = default;
    virtual ShowZhuangtaiEvent::Token SubscribeChangedShowZhuangtai(ShowZhuangtaiEvent::Handler handler) = 0;
    virtual void UnsubscribeChangedShowZhuangtai(ShowZhuangtaiEvent::Token token) = 0;
    virtual bool Xianshiing() const = 0;
    virtual XianshiZhuangtai CurrentShoZhuangtai() const = 0;
    virtual void Xianshi(bool animate, std::function<void()> completed) = 0;
    virtual void Yancang(bool animate, std::function<void()> completed) = 0;
};

// Components with an explicit initialisation step.
class CanInitialized {
public:
    virtual ~CanInitialized() = default;
    virtual bool Initialized() const = 0;
    virtual void Init() = 0;
};

template <typename Item>
class CanInitializedWith {
public:
    virtual ~CanInitializedWith() = default;
    virtual bool Initialized() const = 0;
    virtual void Init(Item item) = 0;
};

class ShowOrHide : public engine::Component, public CanShowOrHide {
public:
    // Raised with (this panel, new activity) when the panel switches its object.
    ShowZhuangtaiEvent ChangedShowZhuangtai;

    // The animation player's identifiers of the states "Show" and "Hide".
    static std::int32_t SHOW_HASH();
    static std::int32_t HIDE_HASH();

    // The panel's animation player; with none, every show and hide is immediate.
    engine::Animator* animator = nullptr;
    // Objects that follow the panel's activity.
    std::vector<engine::GameObject*> dependObjects;
    XianshiZhuangtai currentZhanshiZhuangtai = XianshiZhuangtai::Hide;

    ShowZhuangtaiEvent::Token SubscribeChangedShowZhuangtai(ShowZhuangtaiEvent::Handler handler) override;
    void UnsubscribeChangedShowZhuangtai(ShowZhuangtaiEvent::Token token) override;

    // The panel object's own active mark.
    bool Xianshiing() const override;
    XianshiZhuangtai CurrentShoZhuangtai() const override { return currentZhanshiZhuangtai; }

    // Show; fails with engine::InvalidOperationError when the object is active.
    void Xianshi(bool animate, std::function<void()> completed) override;
    virtual void DangShowFinished() {}
    void OnEnable() override;
    void OnDisable() override;
    // Hide; fails with engine::InvalidOperationError when the object is inactive.
    void Yancang(bool animate, std::function<void()> completed) override;
    virtual void DangHideFinished() {}

    void Exit() { Yancang(true, {}); }

protected:
    void SetCurrentShoZhuangtai(XianshiZhuangtai state);
    void SetXianshiing(bool visible);

private:
    bool Animated(bool animate) const { return animate && animator != nullptr; }
    void WaitForStateEnd(std::int32_t hash, std::function<void()> action);
};

}  // namespace decant
