#include "game/ui/Startup.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/core/Tween.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/ui/LevelResume.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/UiRules.h"

namespace decant {

namespace {
constexpr float kToLevelSpeed = 1.0f;
constexpr float kToMenuSpeed = 5.0f;
}  // namespace

void Startup::Start() {
  StartRoutine(Run());
}

engine::Routine Startup::Run() {
  const GameDifficulty difficulty = PlayerData::levelToPlay.difficulty;
  co_await engine::WaitSeconds{kDelaySeconds};
  const int finished = SceneChanger::FinishedLevelCount();
  auto choice = ui_rules::ChooseStartup(finished, LevelStore::kLevelCount);
  // A level left in progress (the page reloaded or discarded) opens where it
  // was left, when the player may open it.
  const std::optional<std::int32_t> kept = KeptLevel();
  if (kept && *kept >= 1 && *kept <= std::min(finished + 1, LevelStore::kLevelCount) && ResumeKeptLevel(*kept)) {
    choice = {ui_rules::StartupTarget::Game, *kept};
  }
  if (choice.target == ui_rules::StartupTarget::Game) {
    // A level that cannot be opened leaves the player on the menu, progress as it was.
    if (auto level = SceneChanger::TryLoadLevel(difficulty, choice.level)) {
      decant::LevelToPlay data;
      data.difficulty = difficulty;
      data.level = std::move(*level);
      SceneChanger::GoToGameScene(data, true, kToLevelSpeed);
      co_return;
    }
  }
  SceneChanger::GoToMenuScene(SceneChanger::kMenuScene, true, kToMenuSpeed);
}

}  // namespace decant
