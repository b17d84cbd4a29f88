/*
 * Carries the game from a solved level to the next screen. The finished event starts a short wait
 * and then the win popup; once that popup is fully shown, it plays its effect, counts the play and
 * decides on an ad and the rate prompt. Its buttons then load the next level or return to the
 * menu, and the rate prompt's answers are stored so that later completions can read them.
 */
#include "game/ui/CompletionFlow.h"

#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/board/LadderScriptController.h"
#include "game/data/PlayerData.h"
#include "game/data/ResourceManager.h"
#include "game/ui/GameConsoleController.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/UIPopupController.h"
#include "game/ui/UiRules.h"

namespace decant {

namespace {
constexpr const char* kHasRatedKey = "hasRated";
constexpr const char* kRefusalsKey = "canneltimes";
}  // namespace

void GameUIController::OnEnable() {
  // Only one token is kept, so a second subscription would lose the first and leave it impossible
  // to remove.
  if (_subscribed) return;
  _finishedToken = LadderScriptController::LadderFinished.Subscribe([this] { DangLadderFinished(); });
  _subscribed = true;
}

void GameUIController::OnDisable() {
  if (!_subscribed) return;
  LadderScriptController::LadderFinished.Unsubscribe(_finishedToken);
  _subscribed = false;
}

void GameUIController::DangLadderFinished() { StartRoutine(ShowWinPopup()); }

engine::Routine GameUIController::ShowWinPopup() {
  co_await engine::WaitSeconds{kPopupDelaySeconds};
  _ladderWinPopup->Xianshi(true, {});
}

// The next level is loaded before any scene change, so a failed load can leave the player where
// they are. Past the last level the menu opens instead.
void GameUIController::LoadNextLadder() {
  LadderScriptController* board = LadderScriptController::Instance;
  if (board == nullptr) return;
  const GameDifficulty difficulty = board->GameDifficulty();
  const std::int32_t next = board->Ladder().no + 1;
  if (next > ResourceManager::totalLevelNumber) {
    GameConsoleController::GoToMenuScene(GameConsoleController::kMenuScene, true, 5.0f);
    return;
  }
  auto ladder = GameConsoleController::TryLoadLadder(difficulty, next);
  if (!ladder) {  // the player stays on the finished level
    GameConsoleController::ShowLevelNotLoaded();
    return;
  }
  decant::LoadLevels data;
  data.GameDifficulty = difficulty;
  data.Ladder = std::move(*ladder);
  GameConsoleController::GoToGameScene(data, true, 1.0f);
}

// Runs once per showing of the popup, and each run counts as one completed play.
void WinningScript::DangShowFinished() {
  ShowOrHide::DangShowFinished();

  if (_finishedEffect.valid()) {
    engine::Vec3 world{0.0f, 0.0f, 0.0f};
    if (engine::Camera* cam = engine::Camera::main()) {
      // Fractions 0.5 and 0.7 on a 1000 by 2000 view give the camera point (500, 600), which is
      // 1400 up from the bottom. Without a main camera the effect appears at the world origin.
      const auto px = cam->pixelSize();
      // Screen points here count from the bottom-left; the camera's from the top-left.
      const engine::Vec3 screen{kEffectScreenX * px.x, (1.0f - kEffectScreenY) * px.y, 0.0f};
      world = cam->ScreenToWorldPoint(screen);
    }
    engine::GameObject* effect =
        engine::Instantiate(_finishedEffect, engine::Vec3{world.x, world.y, 0.0f}, engine::Quat::Identity());
    effect->AddComponent<TimedDestroy>()->Arm(kEffectLifetime);
  }

  // The new count is stored first, and both schedules below are asked with this completion already
  // included.
  const std::int32_t playTimes = PlayerData::PlayTimes() + 1;
  PlayerData::SetPlayTimes(playTimes);
  if (ui_rules::CompletionShowsInterstitial(playTimes)) ui_services::ShowInterstitial();
  if (ui_rules::CompletionShowsRatePrompt(playTimes, PlayerData::GetInt(kHasRatedKey, 0))) {
    if (RateScript* rate = UIPopupController::RatePopup()) rate->Xianshi(true, {});
  }
}

void WinningScript::ButtonNext() {
  if (GameUIController::Instance != nullptr) GameUIController::Instance->LoadNextLadder();
}

void WinningScript::ButtonLevels() {
  GameConsoleController::GoToMenuScene(GameConsoleController::kMenuScene, true, 5.0f);
}

// The answer is stored before the store page opens and counts as rated whatever the player does
// there.
void RateScript::ButtonRate() {
  PlayerData::SetInt(kHasRatedKey, 1);
  ui_services::OpenStorePage();
  Yancang(true, {});
}

void RateScript::ButtonLater() { Yancang(true, {}); }

// Counts one more refusal. Reaching the limit sets the same flag as a rating, so one stored value
// covers both ways of ending the prompts.
void RateScript::UnRateGame() {
  PlayerData::SetInt(kRefusalsKey, PlayerData::GetInt(kRefusalsKey, 0) + 1);
  if (PlayerData::GetInt(kRefusalsKey, 0) >= ui_rules::kRefusalsThatEndPrompting) PlayerData::SetInt(kHasRatedKey, 1);
}

// The direction is drawn anew at each enable; without the random option the configured one stands.
void RotateShine::OnEnable() {
  if (randomDirect) rotateDirection = engine::Random::Range(0.0f, 1.0f) > 0.5f ? -1 : 1;
}

void RotateShine::Update() {
  // Scaling by the frame time keeps the turning speed independent of the frame rate.
  const float step = -(engine::Time::deltaTime() * suDu * static_cast<float>(rotateDirection));
  gameObject()->SetLocalRotation(gameObject()->localRotation() * engine::Quat::FromAngleZ(step));
}

// The delay counts from this call. The callback holds the object itself, since the whole object
// goes and not just this component.
void TimedDestroy::Arm(float seconds) {
  engine::GameObject* self = gameObject();
  Invoke([self] { engine::Destroy(self); }, seconds);
}

}  // namespace decant
