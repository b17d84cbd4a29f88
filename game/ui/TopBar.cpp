#include "game/ui/TopBar.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/media/UI.h"
#include "game/board/Board.h"
#include "game/data/PlayerData.h"
#include "game/ui/GameFlow.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/UiRules.h"

namespace decant {

std::string TopBar::LevelLabel(std::int32_t number) {
  std::string label = kLevelFormat;
  label.replace(label.find("{0}"), 3, std::to_string(number));
  return label;
}

void TopBar::SetUndoCount(std::int32_t value) {
  undoCount = value;
  RefreshUndoButton();
}

void TopBar::Start() {
  if (Board::Instance == nullptr) return;
  const std::int32_t level = Board::Instance->Level().no;
  _levelTitle->text = LevelLabel(level);
  _tutorialText->gameObject()->SetActive(level == 1);
  SetUndoCount(ui_rules::kFreeUndos);
}

void TopBar::RefreshUndoButton() {
  buttonUndoText->gameObject()->SetActive(undoCount > 0);
  buttonUndoVideoImg->SetActive(undoCount == 0);
  buttonUndoText->text = std::to_string(undoCount);
  engine::Engine::MarkChanged();
}

void TopBar::OnPressUndo() {
  Board* board = Board::Instance;
  if (board == nullptr || board->_undoHistory.empty()) return;
  if (board->AnyPourRunning()) return;
  if (undoCount == 0) {
    buttonUndoRewarded->OnClick();
    return;
  }
  board->Undo();
  SetUndoCount(undoCount - 1);
}

void TopBar::OnPressUndoRewarded() { SetUndoCount(undoCount + ui_rules::kUndosPerVideo); }

void TopBar::OnPressRestart() {
  Board* board = Board::Instance;
  if (board == nullptr) return;
  if (ui_rules::RestartShowsInterstitial(PlayerData::PlayCount())) ui_services::ShowInterstitial();
  decant::LevelToPlay data;
  data.difficulty = board->GameDifficulty();
  data.level = board->Level();
  GameFlow::GoToGameScene(data, false, 1.0f);
}

void TopBar::OnPressAddTube() {
  Board* board = Board::Instance;
  if (board == nullptr || board->AnyPourRunning()) return;
  board->AddTube();
  buttonAddTube->GetComponent<engine::UIButton>()->enabled = false;
  const engine::Color used{1.0f, 1.0f, 1.0f, kUsedAddTubeAlpha};
  buttonAddTube->GetComponent<engine::UIImage>()->color = used;
  if (!buttonAddTube->children().empty()) {
    if (auto* icon = buttonAddTube->GetChild(0)->GetComponent<engine::UIImage>()) icon->color = used;
  }
  engine::Engine::MarkChanged();
}

void TopBar::OnPressPause() {
  PlayerData::IsPaused = true;
  if (PausePanel* pause = PopupHolder::GetPausePanel()) pause->Show(true, {});
}

void PausePanel::OnPressContinue() {
  Hide(true, {});
  PlayerData::IsPaused = false;
}

void PausePanel::OnPressLevelList() {
  GameFlow::GoToMenuScene(GameFlow::kMenuScene, true, 5.0f);
  Hide(true, {});
  PlayerData::IsPaused = false;
}

void PausePanel::OnPressQuit() { engine::Application::Quit(); }

}  // namespace decant
