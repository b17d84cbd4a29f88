#include "game/ui/LevelComplete.h"

#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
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
  const std::int32_t par = LevelPars::Par(no).value_or(0);
  const std::int32_t stars = ui_rules::StarsFor(moves, par);
  const LevelResult best = LevelResults::Record(board->GameDifficulty(), no, moves, stars);
  parts.winPopup->ShowResult(moves, par, stars, best.bestMoves);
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
  if (next > LevelStore::kLevelCount) {
    SceneChanger::GoToMenuScene(SceneChanger::kMenuScene, true, 5.0f);
    return;
  }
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

std::string WinPopup::MovesText(std::int32_t moves, std::int32_t par, std::int32_t best) {
  std::string text = std::to_string(moves) + (moves == 1 ? " move" : " moves");
  if (par > 0) text += ", par " + std::to_string(par);
  if (best > 0 && best < moves) text += " (best " + std::to_string(best) + ")";
  return text;
}

void WinPopup::ShowResult(std::int32_t moves, std::int32_t par, std::int32_t stars, std::int32_t best) {
  for (std::size_t i = 0; i < parts.stars.size(); ++i)
    parts.stars[i]->color = static_cast<std::int32_t>(i) < stars ? parts.starLit : parts.starDim;
  if (parts.movesText != nullptr) parts.movesText->text = MovesText(moves, par, best);
}

void WinPopup::OnShowFinished() {
  Panel::OnShowFinished();

  if (parts.winEffect.valid()) {
    engine::Vec3 world{0.0f, 0.0f, 0.0f};
    if (engine::Camera* cam = engine::Camera::main()) {
      const auto px = cam->pixelSize();
      // Screen points here count from the bottom-left; the camera's from the top-left.
      const engine::Vec3 screen{kEffectScreenX * px.x, (1.0f - kEffectScreenY) * px.y, 0.0f};
      world = cam->ScreenToWorldPoint(screen);
    }
    engine::GameObject* effect =
        engine::Instantiate(parts.winEffect, engine::Vec3{world.x, world.y, 0.0f}, engine::Quat::Identity());
    effect->AddComponent<TimedDestroy>()->Arm(kEffectLifetime);
  }

  const std::int32_t playTimes = PlayerData::PlayCount() + 1;
  PlayerData::SetPlayCount(playTimes);
  if (ui_rules::CompletionShowsInterstitial(playTimes)) ui_services::ShowInterstitial();
  if (ui_rules::CompletionShowsRatePrompt(playTimes, PlayerData::HasRated())) {
    if (RatePrompt* rate = PopupHolder::GetRatePrompt()) rate->Show(true, {});
  }
}

void WinPopup::OnPressNext() {
  if (LevelCompleteController::Instance != nullptr) LevelCompleteController::Instance->LoadNextLevel();
}

void WinPopup::OnPressLevels() {
  LevelListAccess::OpenListOnArrival();
  SceneChanger::GoToMenuScene(SceneChanger::kMenuScene, true, 5.0f);
}

}  // namespace decant
