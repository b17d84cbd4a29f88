/*
 * Handles the bar's buttons against the LadderScriptController instance and redraws the undo
 * control from undoCount. Undo and the extra tube do nothing while checkMaskOjb() is true. Pausing
 * is a shared flag in PlayerData: the bar sets it as the popup opens, and the popup clears it on
 * going on or leaving for the menu.
 */
#include "game/ui/TopBarScript.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/media/UI.h"
#include "game/board/LadderScriptController.h"
#include "game/data/PlayerData.h"
#include "game/ui/GameConsoleController.h"
#include "game/ui/UIPopupController.h"
#include "game/ui/UiRules.h"

namespace decant {

std::string TopBarScript::LevelLabel(std::int32_t number) {
  std::string label = kLevelFormat;
  // Relies on "{0}" being in kLevelFormat, because replace throws std::out_of_range when find
  // gives npos.
  label.replace(label.find("{0}"), 3, std::to_string(number));
  return label;
}

void TopBarScript::SetUndoCount(std::int32_t value) {
  undoCount = value;
  RefreshUndoButton();
}

void TopBarScript::Start() {
  // Without the controller the label and the undo control keep their initial state, so it has to
  // exist before Start.
  if (LadderScriptController::Instance == nullptr) return;
  const std::int32_t level = LadderScriptController::Instance->Ladder().no;
  _ladderText->text = LevelLabel(level);
  _jiaochengText->gameObject()->SetActive(level == 1);
  SetUndoCount(ui_rules::kFreeUndos);
}

void TopBarScript::RefreshUndoButton() {
  buttonUndoText->gameObject()->SetActive(undoCount > 0);
  buttonUndoVideoImg->SetActive(undoCount == 0);
  buttonUndoText->text = std::to_string(undoCount);
  engine::Engine::MarkChanged();
}

void TopBarScript::OnPressUndo() {
  LadderScriptController* board = LadderScriptController::Instance;
  if (board == nullptr || board->_retractHistory.empty()) return;
  if (board->checkMaskOjb()) return;
  if (undoCount == 0) {
    // With the count at 0 the press is passed to the video button and the history is left alone;
    // the refill comes through OnPressUndoRewarded.
    buttonUndoRewarded->OnClick();
    return;
  }
  board->DangPressRetractHistory();
  // Going through the setter redraws the count, and swaps it for the video picture when it reaches
  // 0.
  SetUndoCount(undoCount - 1);
}

void TopBarScript::OnPressUndoRewarded() { SetUndoCount(undoCount + ui_rules::kUndosPerVideo); }

void TopBarScript::OnPressAnew() {
  LadderScriptController* board = LadderScriptController::Instance;
  if (board == nullptr) return;
  if (ui_rules::RestartShowsInterstitial(PlayerData::PlayTimes())) ui_services::ShowInterstitial();
  decant::LoadLevels data;
  data.GameDifficulty = board->GameDifficulty();
  data.Ladder = board->Ladder();
  GameConsoleController::GoToGameScene(data, false, 1.0f);
}

void TopBarScript::OnPressAddTube() {
  LadderScriptController* board = LadderScriptController::Instance;
  if (board == nullptr || board->checkMaskOjb()) return;
  board->AddMaskOjb();
  // This class keeps no other mark of the used tube, so enabling the button again would offer it
  // again.
  buttonAddTube->GetComponent<engine::UIButton>()->enabled = false;
  const engine::Color used{1.0f, 1.0f, 1.0f, kUsedAddTubeAlpha};
  buttonAddTube->GetComponent<engine::UIImage>()->color = used;
  if (!buttonAddTube->children().empty()) {
    if (auto* icon = buttonAddTube->GetChild(0)->GetComponent<engine::UIImage>()) icon->color = used;
  }
  engine::Engine::MarkChanged();
}

void TopBarScript::OnPressButtonLadders() {
  PlayerData::IsPause = true;
  if (PauseScript* pause = UIPopupController::PausePopup()) pause->Xianshi(true, {});
}

void PauseScript::GoOnButton() {
  Yancang(true, {});
  PlayerData::IsPause = false;
}

void PauseScript::LevelButton() {
  GameConsoleController::GoToMenuScene(GameConsoleController::kMenuScene, true, 5.0f);
  Yancang(true, {});
  PlayerData::IsPause = false;
}

void PauseScript::QuitButton() { engine::Application::Quit(); }

}  // namespace decant
