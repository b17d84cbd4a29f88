#include "game/ui/SceneFlow.h"

#include <string>
#include <utility>

#include "engine/media/UI.h"
#include "game/data/ResourceManager.h"
#include "game/ui/GameConsoleController.h"
#include "game/ui/UiRules.h"

namespace decant {

namespace {
constexpr float kToLevelSpeed = 1.0f;
constexpr float kToMenuSpeed = 5.0f;
}  // namespace

void StartLoad::Start() { StartRoutine(Run()); }

engine::Routine StartLoad::Run() {
  const GameDifficulty difficulty = GameConsoleController::LoadLevels.GameDifficulty;
  co_await engine::WaitSeconds{kDelaySeconds};
  const int finished = GameConsoleController::FINISH_LEVELS_NUMBER();
  const auto choice = ui_rules::ChooseStartup(finished, ResourceManager::totalLevelNumber);
  if (choice.target == ui_rules::StartupTarget::Game) {
    // A level that cannot be opened leaves the player on the menu, progress as it was.
    if (auto ladder = GameConsoleController::TryLoadLadder(difficulty, choice.level)) {
      decant::LoadLevels data;
      data.GameDifficulty = difficulty;
      data.Ladder = std::move(*ladder);
      GameConsoleController::GoToGameScene(data, true, kToLevelSpeed);
      co_return;
    }
  }
  GameConsoleController::GoToMenuScene(GameConsoleController::kMenuScene, true, kToMenuSpeed);
}

void LevelsCaidanPanel::OnPressedButtonPlay() {
  if (LevelsUIController::Instance == nullptr || LevelsUIController::Instance->GameModePanel() == nullptr) return;
  LevelsUIController::Instance->GameModePanel()->Xianshi(true, {});
}

void LadderBtn::ScrollCellIndex(int idx) {
  const int finished = GameConsoleController::FINISH_LEVELS_NUMBER();
  const auto looks = ui_rules::LooksForCell(idx, finished);
  levelNumber = idx;
  _finishedImg->SetActive(looks.finished);
  _facedImg->SetActive(looks.current);
  _levelNumText->SetActive(looks.number);
  _lockedImg->SetActive(looks.locked);
  if (_text != nullptr) _text->text = std::to_string(idx + 1);
}

void LadderBtn::OnClick() {
  const int finished = GameConsoleController::FINISH_LEVELS_NUMBER();
  if (!ui_rules::CellCanStartLevel(levelNumber, finished)) return;
  decant::LoadLevels data;
  data.GameDifficulty = GameConsoleController::LoadLevels.GameDifficulty;
  auto ladder = GameConsoleController::TryLoadLadder(data.GameDifficulty, levelNumber + 1);
  if (!ladder) {
    GameConsoleController::ShowLevelNotLoaded();
    return;
  }
  data.Ladder = std::move(*ladder);
  GameConsoleController::GoToGameScene(data, true, kToLevelSpeed);
}

void LevelListStart::Start() {
  const int finished = GameConsoleController::FINISH_LEVELS_NUMBER();
  list->SetTotalCount(totalCount);
  list->RefillCells(ui_rules::LevelListOpeningIndex(finished));
}

}  // namespace decant
