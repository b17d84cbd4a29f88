/*
 * Takes the player from the menu into a level: the play control shows the list panel, a cell
 * dresses itself for the index it is given, and a tapped cell loads its level and changes scene.
 * Cells read the finished-level count afresh both when they are filled and when they are tapped,
 * so a tap is judged by the progress of that moment. Cell indices start at 0 and level numbers at
 * 1, hence the + 1 wherever a level is named or loaded.
 */
#include "game/ui/LevelList.h"

#include <string>
#include <utility>

#include "engine/core/Tween.h"
#include "engine/media/UI.h"
#include "game/data/LevelStore.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/LevelListOpener.h"
#include "game/data/LevelResults.h"
#include "game/ui/UiRules.h"

namespace decant {

namespace {
constexpr float kToLevelSpeed = 1.0f;
}  // namespace

void MenuPanel::OnPressPlay() {
  if (LevelListController::Instance == nullptr || LevelListController::Instance->ListPanel() == nullptr) return;
  LevelListPanel* list = LevelListController::Instance->ListPanel();
  switch (list->CurrentState()) {
    case PanelState::Show:
    case PanelState::ShowAnimation: return;  // a second tap while the list opens changes nothing
    case PanelState::HideAnimation:
      // Tapped while the list still closes: it opens again once it has closed.
      if (!_reopenQueued) {
        // However many taps come during one closing, the flag lets only the first start a wait.
        _reopenQueued = true;
        engine::WaitForCondition(
            *gameObject(), [list] { return list->CurrentState() != PanelState::HideAnimation; },
            [this, list] {
              _reopenQueued = false;
              // The wait ends on any state but HideAnimation, so a list that something else is
              // already showing is left alone.
              if (list->CurrentState() == PanelState::Hide) list->Show(true, {});
            });
      }
      return;
    case PanelState::Hide: list->Show(true, {}); return;
  }
}

void LevelCell::ScrollCellIndex(int idx) {
  const int finished = SceneChanger::FinishedLevelCount();
  const auto looks = ui_rules::LooksForCell(idx, finished);
  _levelIndex = idx;
  parts.finishedImg->SetActive(looks.finished);
  parts.currentImg->SetActive(looks.current);
  parts.levelNumText->SetActive(looks.number);
  parts.lockedImg->SetActive(looks.locked);
  if (parts.text != nullptr) parts.text->text = std::to_string(idx + 1);
  if (parts.milestoneMark != nullptr)
    parts.milestoneMark->SetActive(ui_rules::IsMilestone(idx + 1, parts.milestoneEvery));
  // Results are indexed by level number, so cell 0 reads entry 1; an unfinished cell counts as 0
  // stars without a lookup.
  const int stars = looks.finished
                        ? LevelResults::All(PlayerData::levelToPlay.difficulty)[static_cast<std::size_t>(idx) + 1].stars
                        : 0;
  for (std::size_t i = 0; i < parts.stars.size(); ++i) {
    parts.stars[i]->gameObject()->SetActive(looks.finished);
    // With 2 stars earned, images 0 and 1 are lit and image 2 is dim.
    parts.stars[i]->color = static_cast<int>(i) < stars ? parts.starLit : parts.starDim;
  }
}

void LevelCell::OnClick() {
  const int finished = SceneChanger::FinishedLevelCount();
  if (!ui_rules::CellCanStartLevel(_levelIndex, finished)) {
    LevelListAccess::RefuseLockedCell(gameObject());
    return;
  }
  decant::LevelToPlay data;
  data.difficulty = PlayerData::levelToPlay.difficulty;
  auto level = SceneChanger::TryLoadLevel(data.difficulty, _levelIndex + 1);
  if (!level) {
    SceneChanger::ShowLevelNotLoaded();
    return;
  }
  data.level = std::move(*level);
  SceneChanger::GoToGameScene(data, true, kToLevelSpeed);
}

void LevelListStart::Start() {
  const int finished = SceneChanger::FinishedLevelCount();
  list->SetTotalCount(totalCount);
  list->RefillCells(ui_rules::LevelListOpeningIndex(finished));
}

}  // namespace decant
