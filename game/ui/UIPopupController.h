#pragma once
// The popups every scene uses: the loading panel, the rate prompt and the pause
// popup. They sit under the holder's object and survive scene changes with it.

#include "game/ui/ShowOrHide.h"
#include "game/ui/Singleton.h"

namespace decant {

class PauseScript;
class RateScript;

// The loading-screen panel; Speed is its animation player's playback speed.
class LoadingScript : public ShowOrHide {
public:
    float Speed() const;
    void SetSpeed(float speed);
};

class UIPopupController : public Singleton<UIPopupController> {
public:
    LoadingScript* _loadPopup = nullptr;
    RateScript* _ratePopup = nullptr;
    PauseScript* _pausePopup = nullptr;

    // The registered holder's popups, or null when no holder is registered.
    static LoadingScript* LoadPopup() { return Instance() ? Instance()->_loadPopup : nullptr; }
    static RateScript* RatePopup() { return Instance() ? Instance()->_ratePopup : nullptr; }
    static PauseScript* PausePopup() { return Instance() ? Instance()->_pausePopup : nullptr; }
};

}  // namespace decant
