/*
 * Chooses the next scene and starts levels: Startup goes to a level or the menu after a delay,
 * MenuPanel opens the level list, and a tapped LevelCell starts its level. Both ways into a level
 * load it first and enter the game scene only once that succeeded. Progress is read afresh from
 * GameFlow, and ui_rules turns it into a target, a cell's looks or an opening row. Cells count
 * from 0 and levels from 1, hence the + 1 in LevelCell.
 */
#include "game/ui/SceneFlow.h"

#include <string>
#include <utility>

#include "engine/core/Tween.h"
#include "engine/media/UI.h"
#include "game/data/LevelStore.h"
#include "game/ui/GameFlow.h"
#include "game/ui/LevelListFlow.h"
#include "game/ui/LevelResults.h"
#include "game/ui/UiRules.h"

namespace decant {

namespace {
constexpr float kToLevelSpeed = 1.0f;
constexpr float kToMenuSpeed = 5.0f;
}  // namespace

void Startup::Start() { StartRoutine(Run()); }

engine::Routine Startup::Run() {
  const GameDifficulty difficulty = PlayerData::levelToPlay.difficulty;
  co_await engine::WaitSeconds{kDelaySeconds};
  const int finished = GameFlow::FinishedLevelCount();
  const auto choice = ui_rules::ChooseStartup(finished, LevelStore::kLevelCount);
  if (choice.target == ui_rules::StartupTarget::Game) {
    // A level that cannot be opened leaves the player on the menu, progress as it was.
    if (auto level = GameFlow::TryLoadLevel(difficulty, choice.level)) {
      decant::LevelToPlay data;
      data.difficulty = difficulty;
      data.level = std::move(*level);
      GameFlow::GoToGameScene(data, true, kToLevelSpeed);
      // Ends the routine here; otherwise the call below would send the player to the menu as well.
      co_return;
    }
  }
  GameFlow::GoToMenuScene(GameFlow::kMenuScene, true, kToMenuSpeed);
}

void MenuPanel::OnPressPlay() {
  if (LevelListController::Instance == nullptr || LevelListController::Instance->ListPanel() == nullptr) return;
  LevelListPanel* list = LevelListController::Instance->ListPanel();
  switch (list->CurrentState()) {
    case PanelState::Show:
    case PanelState::ShowAnimation:
      return;  // a second tap while the list opens changes nothing
    case PanelState::HideAnimation:
      // Tapped while the list still closes: it opens again once it has closed.
      if (!_reopenQueued) {
        // Further taps during the same close find this set and add no second wait.
        _reopenQueued = true;
        engine::WaitForCondition(
            *gameObject(), [list] { return list->CurrentState() != PanelState::HideAnimation; },
            [this, list] {
              _reopenQueued = false;
              // The state is checked again because the wait ends on any state other than
              // HideAnimation, and Show throws on a panel that is already active.
              if (list->CurrentState() == PanelState::Hide) list->Show(true, {});
            });
      }
      return;
    case PanelState::Hide:
      list->Show(true, {});
      return;
  }
}

void LevelCell::ScrollCellIndex(int idx) {
  const int finished = GameFlow::FinishedLevelCount();
  const auto looks = ui_rules::LooksForCell(idx, finished);
  // Holds the zero-based index, not the number on the cell: index 7 shows "8" and loads level 8.
  levelNumber = idx;
  // Each mark is set on or off explicitly, so nothing from an earlier index survives when the cell
  // is given a new one.
  _finishedImg->SetActive(looks.finished);
  _currentImg->SetActive(looks.current);
  _levelNumText->SetActive(looks.number);
  _lockedImg->SetActive(looks.locked);
  if (_text != nullptr) _text->text = std::to_string(idx + 1);
  // Stored results are read only for finished cells. With 2 stars, images 0 and 1 are lit and the
  // rest dim; unfinished cells hide them all.
  const int stars = looks.finished ? LevelResults::Get(PlayerData::levelToPlay.difficulty, idx + 1).stars : 0;
  for (std::size_t i = 0; i < _stars.size(); ++i) {
    _stars[i]->gameObject()->SetActive(looks.finished);
    _stars[i]->color = static_cast<int>(i) < stars ? _starLit : _starDim;
  }
}

void LevelCell::OnClick() {
  const int finished = GameFlow::FinishedLevelCount();
  if (!ui_rules::CellCanStartLevel(levelNumber, finished)) {
    LevelListFlow::RefuseLockedCell(gameObject());
    return;
  }
  decant::LevelToPlay data;
  data.difficulty = PlayerData::levelToPlay.difficulty;
  auto level = GameFlow::TryLoadLevel(data.difficulty, levelNumber + 1);
  // A failed load shows a message and returns before any scene change.
  if (!level) {
    GameFlow::ShowLevelNotLoaded();
    return;
  }
  data.level = std::move(*level);
  GameFlow::GoToGameScene(data, true, kToLevelSpeed);
}

void LevelListStart::Start() {
  const int finished = GameFlow::FinishedLevelCount();
  // The count is set before the refill, which opens the list at the row chosen for the current
  // progress.
  list->SetTotalCount(totalCount);
  list->RefillCells(ui_rules::LevelListOpeningIndex(finished));
}

}  // namespace decant
