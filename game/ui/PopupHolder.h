#pragma once
// The popups every scene uses: the loading panel, the rate prompt and the pause
// popup. They sit under the holder's object and survive scene changes with it.

#include "game/common/Singleton.h"
#include "game/ui/Panel.h"

namespace decant {

class PausePanel;
class RatePrompt;

// The loading-screen panel; Speed is its animation player's playback speed.
class LoadingPanel : public Panel {
 public:
  float Speed() const;
  void SetSpeed(float speed);
};

class PopupHolder : public Singleton<PopupHolder> {
 public:
  LoadingPanel* _loadingPanel = nullptr;
  RatePrompt* _ratePrompt = nullptr;
  PausePanel* _pausePanel = nullptr;

  // The registered holder's popups, or null when no holder is registered.
  static LoadingPanel* GetLoadingPanel() { return Instance() ? Instance()->_loadingPanel : nullptr; }
  static RatePrompt* GetRatePrompt() { return Instance() ? Instance()->_ratePrompt : nullptr; }
  static PausePanel* GetPausePanel() { return Instance() ? Instance()->_pausePanel : nullptr; }
};

}  // namespace decant
