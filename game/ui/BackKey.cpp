#include "game/ui/BackKey.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/board/Board.h"
#include "game/ui/LevelList.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/RatePrompt.h"
#include "game/ui/RewardOffer.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/TopBar.h"
#include "sdk/ads/Ads.h"

namespace decant {
namespace {

bool Showing(const Panel* panel) {
  return panel != nullptr && panel->IsShown() &&
         (panel->CurrentState() == PanelState::Show || panel->CurrentState() == PanelState::ShowAnimation);
}

bool Leaving(const Panel* panel) {
  return panel != nullptr && panel->CurrentState() == PanelState::HideAnimation;
}

}  // namespace

bool AnswerBack() {
  // A full-screen ad takes no back (it has its own close control), nor does a
  // scene change under way.
  if (sdk::ads::CurrentFullScreen() || engine::SceneManager::isLoadPending() ||
      Showing(PopupHolder::GetLoadingPanel())) {
    return true;
  }
  if (RatePrompt* rate = PopupHolder::GetRatePrompt(); Showing(rate)) {
    rate->OnPressLater();
    return true;
  }
  for (RewardOffer* offer : engine::FindObjectsOfType<RewardOffer>()) {
    if (Showing(offer)) {
      offer->OnPressDecline();
      return true;
    }
  }
  PausePanel* pause = PopupHolder::GetPausePanel();
  if (Showing(pause)) {
    pause->OnPressContinue();
    return true;
  }
  if (const LevelListController* list = LevelListController::Instance; list && Showing(list->ListPanel())) {
    list->ListPanel()->Exit();
    return true;
  }
  if (engine::SceneManager::activeSceneName() != SceneChanger::kMenuScene) {
    // On the board: the pause panel, unless one is on its way out or the win
    // card is on its way.
    TopBar* bar = TopBar::Current();
    const Board* board = Board::Instance;
    if (bar != nullptr && board != nullptr && board->Phase() == BoardPhase::Playing && !Leaving(pause)) {
      bar->OnPressPause();
    }
    return true;
  }
  return false;
}

}  // namespace decant
