/*
 * Carries a win from the board's events to the next scene. The solved event stores the result and
 * hands it to the popup, and the finished event shows the popup after a delay. When its show has
 * ended, the popup plays the effect, raises the play count and may bring up an interstitial or the
 * rate prompt. Its buttons then lead to the next level or to the menu.
 */
#include "game/ui/LevelComplete.h"

#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/media/UI.h"
#include "game/board/Board.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/ui/SceneChanger.h"
#include "game/data/LevelResults.h"
#include "game/ui/LevelListOpener.h"
#include "game/ui/Effects.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/RatePrompt.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/UiRules.h"

namespace decant {

// The callbacks capture this, so OnDisable has to remove them. The flag keeps a repeated enable
// from subscribing twice and losing the first tokens.
void LevelCompleteController::OnEnable() {
  if (_subscribed) return;
  _solvedToken = Board::LevelSolved.Subscribe([this](std::int32_t moves) { OnLevelSolved(moves); });
  _finishedToken = Board::LevelFinished.Subscribe([this] { OnLevelFinished(); });
  _subscribed = true;
}

void LevelCompleteController::OnDisable() {
  if (!_subscribed) return;
  Board::LevelSolved.Unsubscribe(_solvedToken);
  Board::LevelFinished.Unsubscribe(_finishedToken);
  _subscribed = false;
}

// The result is stored the moment the win is certain, before any card shows:
// a restart or a scene change in between keeps it.
void LevelCompleteController::OnLevelSolved(std::int32_t moves) {
  Board* board = Board::Instance;
  if (board == nullptr || parts.winPopup == nullptr) return;
  const std::int32_t no = board->Level().no;
  // A level without a known par is passed on with par 0.
  const std::int32_t par = LevelPars::Par(no).value_or(0);
  WinResult result;
  result.moves = moves;
  result.par = par;
  result.stars = ui_rules::StarsFor(moves, par);
  // Read before Record, which may replace it. A previous best of 0 counts as none, so a first win
  // is not a new best; 12 before and 10 now is one, 12 and 12 is not.
  const std::int32_t before = LevelResults::Get(board->GameDifficulty(), no).bestMoves;
  result.best = LevelResults::Record(board->GameDifficulty(), no, moves, result.stars).bestMoves;
  result.newBest = before > 0 && moves < before;
  parts.winPopup->ShowResult(result);
}

void LevelCompleteController::OnLevelFinished() {
  StartRoutine(ShowWinPopup());
}

engine::Routine LevelCompleteController::ShowWinPopup() {
  co_await engine::WaitSeconds{kPopupDelaySeconds};
  parts.winPopup->Show(true, {});
}

void LevelCompleteController::LoadNextLevel() {
  Board* board = Board::Instance;
  if (board == nullptr) return;
  const GameDifficulty difficulty = board->GameDifficulty();
  const std::int32_t next = board->Level().no + 1;
  // After the last level there is nothing to load, so the player returns to the menu.
  if (next > LevelStore::kLevelCount) {
    SceneChanger::GoToMenuScene(SceneChanger::kMenuScene, true, 5.0f);
    return;
  }
  // Loaded before any scene change, so a failure leaves the current scene as it is.
  auto level = SceneChanger::TryLoadLevel(difficulty, next);
  if (!level) {  // the player stays on the finished level
    SceneChanger::ShowLevelNotLoaded();
    return;
  }
  decant::LevelToPlay data;
  data.difficulty = difficulty;
  data.level = std::move(*level);
  SceneChanger::GoToGameScene(data, true, 1.0f);
}

void WinPopup::ShowResult(const WinResult& result) {
  if (parts.reveal != nullptr) parts.reveal->SetResult(result);
}

void WinPopup::OnShowFinished() {
  Panel::OnShowFinished();
  if (parts.reveal != nullptr) parts.reveal->Finish();
  // Above zero only after a skip; the animator gets its old speed back so later animations do not
  // run at skip speed.
  if (animator != nullptr && _speedBeforeSkip > 0.0f) {
    animator->speed = _speedBeforeSkip;
    _speedBeforeSkip = 0.0f;
  }

  if (parts.winEffect.valid()) {
    engine::Vec3 world{0.0f, 0.0f, 0.0f};
    if (engine::Camera* cam = engine::Camera::main()) {
      // The height is flipped for the camera: a fraction of 0.25 on an 800 pixel high screen
      // becomes 600 from the top. Without a main camera the effect plays at the world origin.
      const auto px = cam->pixelSize();
      // Screen points here count from the bottom-left; the camera's from the top-left.
      const engine::Vec3 screen{kEffectScreenX * px.x, (1.0f - kEffectScreenY) * px.y, 0.0f};
      world = cam->ScreenToWorldPoint(screen);
    }
    engine::GameObject* effect =
        engine::Instantiate(parts.winEffect, engine::Vec3{world.x, world.y, 0.0f}, engine::Quat::Identity());
    effect->AddComponent<TimedDestroy>()->Arm(kEffectLifetime);
  }

  // The count includes this completion, so the first one is 1, and both rules below work with the
  // raised number.
  const std::int32_t playTimes = PlayerData::PlayCount() + 1;
  PlayerData::SetPlayCount(playTimes);
  if (ui_rules::CompletionShowsInterstitial(playTimes)) ui_services::ShowInterstitial();
  if (ui_rules::CompletionShowsRatePrompt(playTimes, PlayerData::HasRated())) {
    if (RatePrompt* rate = PopupHolder::GetRatePrompt()) rate->Show(true, {});
  }
}

// A press while the card is still coming in completes the card instead of
// leaving it: leaving before its show ended would skip the play count.
bool WinPopup::SkipReveal() {
  if (CurrentState() != PanelState::ShowAnimation) return false;
  if (parts.reveal != nullptr) parts.reveal->Finish();
  // A second press finds the speed already raised and leaves it alone; otherwise the skip speed
  // would be saved as the one to restore.
  if (animator != nullptr && animator->speed < kSkipSpeed) {
    _speedBeforeSkip = animator->speed;
    animator->speed = kSkipSpeed;  // the show ends in the next frame
  }
  return true;
}

// During the show the first press only completes the card; it takes another press to leave.
void WinPopup::OnPressNext() {
  if (SkipReveal()) return;
  if (LevelCompleteController::Instance != nullptr) LevelCompleteController::Instance->LoadNextLevel();
}

void WinPopup::OnPressLevels() {
  if (SkipReveal()) return;
  // Requested before the scene change so that the menu finds it on arrival.
  LevelListAccess::OpenListOnArrival();
  SceneChanger::GoToMenuScene(SceneChanger::kMenuScene, true, 5.0f);
}

}  // namespace decant
