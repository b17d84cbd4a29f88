/*
 * Runs the in-game bar: it counts undos and hints, passes presses on to the board, and fits the
 * title and move counter between the button groups. Start reads the level and any resumed
 * allowances, Update refits the labels when the counter or the screen size changes, and LateUpdate
 * fades what a running pour or a certain win makes unavailable. The press handlers repeat those
 * checks themselves, because the fading changes only how a button looks. The pause panel's
 * handlers at the end clear the shared paused flag that OnPressPause sets.
 */
#include "game/ui/TopBar.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/media/TextFit.h"
#include "engine/media/UI.h"
#include "game/board/Board.h"
#include "game/data/PlayerData.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/HintController.h"
#include "game/ui/LevelListOpener.h"
#include "game/data/LevelResults.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/TextBalance.h"
#include "game/ui/UiRules.h"

namespace decant {

std::string TopBar::LevelLabel(std::int32_t number) {
  std::string label = kLevelFormat;
  // The 3 is the length of "{0}", so 7 gives " Level 7" with the format's leading space kept.
  label.replace(label.find("{0}"), 3, std::to_string(number));
  return label;
}

std::vector<std::string> TopBar::MovesLabels(std::int32_t moves, std::int32_t par) {
  const std::string m = std::to_string(moves);
  // The wordings go from long to short, for FitCentre to hand to FitText as alternatives. Without
  // a par, 3 moves give "Moves 3" and "3"; with par 12 the short one is "3 / 12".
  if (par <= 0) return {"Moves " + m, m};
  const std::string p = std::to_string(par);
  return {"Moves " + m + " \u00b7 par " + p, m + " / " + p};
}

void TopBar::SetUndoCount(std::int32_t value) {
  _undoCount = value;
  RefreshUndoButton();
}

void TopBar::SetHintCount(std::int32_t value) {
  _hintCount = value;
  RefreshHintButton();
}

bool TopBar::ExtraTubeUsed() const {
  // The button's enabled flag is the bar's only record that the tube was used; ShowAddTubeUsed
  // clears it. Without a button the answer is false.
  const auto* button = parts.buttonAddTube ? parts.buttonAddTube->GetComponent<engine::UIButton>() : nullptr;
  return button != nullptr && !button->enabled;
}

bool TopBar::UsesBottomBar() const {
  // A width of 0 counts as 1, so the division holds. At the default limit of 1.5, a 1080 by 1920
  // screen (1.78) gets the bottom bar and a 1536 by 2048 one (1.33) does not.
  const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
  return static_cast<float>(engine::Screen::height()) / w >= parts.thumb.minTallness;
}

BoardInsets TopBar::Insets() const {
  const auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  const auto* rect = GetComponent<engine::RectTransform>();
  const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  BoardInsets in;
  const bool bottom = UsesBottomBar();
  const float bar = rect != nullptr ? rect->sizeDelta.y : 0.0f;
  // Upright tablets and square windows keep the board under the stuck notice
  // too; a phone has no height to spare for it, upright or on its side.
  const bool spare = !bottom && engine::Screen::height() >= engine::Screen::width();
  // Layout units become pixels here. With a bar of 80, a notice edge of 140 and a scale of 2, the
  // board starts 280 pixels down where there is room to spare, otherwise 160.
  in.top = (spare ? std::max(bar, parts.thumb.noticeBottom) : bar) * scale;
  // The banner's reserve is already in pixels, so only the bar's height is scaled.
  in.bottom = ui_services::BannerReservePixels() + (bottom ? parts.thumb.height * scale : 0.0f);
  return in;
}

void TopBar::PlaceThumbButtons() {
  const ThumbBar& t = parts.thumb;
  const auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  const auto* bar = GetComponent<engine::RectTransform>();
  if (canvas == nullptr || bar == nullptr) return;
  const bool bottom = UsesBottomBar();
  const float n = static_cast<float>(t.buttons.size());
  // The bar's rect is the top band: the bottom bar is reached from its lower edge.
  const float toScreenBottom = canvas->size().y - bar->sizeDelta.y;
  // The reserve comes in pixels and the buttons are placed in layout units; the lower limit keeps
  // a zero scale from dividing.
  const float bannerUnits = ui_services::BannerReservePixels() / std::max(canvas->scaleFactor(), 1e-6f);
  for (std::size_t i = 0; i < t.buttons.size(); ++i) {
    engine::RectTransform* r = t.buttons[i];
    if (r == nullptr) continue;
    const float k = static_cast<float>(i);
    if (bottom) {
      r->anchorMin = r->anchorMax = {0.5f, 0.0f};
      r->pivot = {0.5f, 0.0f};
      const float step = t.bottomButtonSize + t.gap;
      // The row is centred on the screen: three buttons with the default sizes have a step of 108
      // and stand at -108, 0 and 108. Upwards, each is centred in the bar's height, 12 units above
      // the banner.
      r->anchoredPosition = {(k - (n - 1.0f) * 0.5f) * step,
                             -toScreenBottom + bannerUnits + (t.height - t.bottomButtonSize) * 0.5f};
      r->sizeDelta = {t.bottomButtonSize, t.bottomButtonSize};
    } else {
      // Right to left from the bar's right edge: the last button outermost.
      r->anchorMin = r->anchorMax = {1.0f, 1.0f};
      r->pivot = {1.0f, 1.0f};
      // With three buttons and the default sizes the last one is 10 units from the right edge, the
      // one before it 84 and the first 158.
      const float slot = t.margin + (t.margin + t.buttonSize) * (n - 1.0f - k);
      r->anchoredPosition = {-slot, -t.topY};
      r->sizeDelta = {t.buttonSize, t.buttonSize};
    }
  }
  // FitCentre reads this width for the labels' band, so the buttons must be placed first. Three
  // default buttons in the top bar take 232 units; in the bottom bar they take none of it.
  parts.rightButtonsWidth = bottom ? 0.0f : t.margin + (t.margin + t.buttonSize) * n;
}

void TopBar::Start() {
  if (Board::Instance == nullptr) return;
  const std::int32_t level = Board::Instance->Level().no;
  parts.levelTitle->text = LevelLabel(level);
  parts.tutorialText->gameObject()->SetActive(level == 1);
  // The breaks are worked out once, here, from the label's built width; later screen changes do
  // not redo them.
  if (level == 1) parts.tutorialText->text = BalanceLinesFor(*parts.tutorialText, parts.tutorialText->text);
  _par = LevelPars::Par(level).value_or(0);
  // A resumed level in progress keeps what it had left.
  const auto& resumed = Board::Instance->ResumedAllowances();
  SetUndoCount(resumed ? resumed->undos : ui_rules::kFreeUndos);
  if (parts.buttonHintText != nullptr) SetHintCount(resumed ? resumed->hints : ui_rules::kFreeHints);
  // A resumed board may already have its extra tube, so the button has to start out used.
  if (Board::Instance->State().extraTubeAdded) ShowAddTubeUsed();
  // Comes last because it needs _par for the counter and also places the buttons for the first
  // time.
  FitCentre();
}

void TopBar::Update() {
  Board* board = Board::Instance;
  if (board != nullptr && parts.movesText != nullptr) {
    const auto moves = static_cast<std::int32_t>(board->MoveCount());
    if (moves != _shownMoves) {
      _shownMoves = moves;
      // No real width is negative, so this makes the next check call FitCentre and gets it past
      // its own same-width exit.
      _fittedFor = -1.0f;
    }
  }
  // The bar's width follows the screen: ask for it (a walk of the UI) only
  // when the screen or the counter changed.
  if (_fittedFor < 0.0f || engine::Screen::width() != _fittedScreenWidth ||
      engine::Screen::height() != _fittedScreenHeight) {
    FitCentre();
  }
}

// After the frame's pours have moved on, so the look matches what the next
// press finds.
void TopBar::LateUpdate() {
  // Must run before the tutorial line is faded, which reads the _shownBusy value set here.
  ShowBusyButtons();
  FadeTutorialLine();
}

void TopBar::FadeTutorialLine() {
  if (parts.tutorialText == nullptr || !parts.tutorialText->gameObject()->activeInHierarchy()) return;
  auto* group = parts.tutorialText->GetComponent<engine::CanvasGroup>();
  if (group == nullptr) return;
  const float target = _shownBusy > 0 ? 0.0f : 1.0f;
  if (group->alpha == target) return;
  // At 60 frames a second and 0.15 seconds a step is about 0.11, so a full fade takes some nine
  // frames. A fade time of zero jumps straight to the target.
  const float step = parts.tutorialFadeSeconds > 0.0f ? engine::Time::deltaTime() / parts.tutorialFadeSeconds : 1.0f;
  // Clamping to the target lets alpha land on it exactly, which the equality test above needs to
  // stop the fade.
  group->alpha = group->alpha < target ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
  engine::Engine::MarkChanged();
}

void TopBar::ShowBusyButtons() {
  const Board* board = Board::Instance;
  // A certain win outranks a running pour, since only state 2 fades the pause button as well. The
  // stored state starts at -1, so the first call sets the alphas whatever the board is doing.
  const int busy = board == nullptr ? 0 : board->WinIsCertain() ? 2 : board->AnyPourRunning() ? 1 : 0;
  if (busy == _shownBusy) return;
  _shownBusy = busy;
  for (engine::CanvasGroup* group : parts.pourBusyButtons) {
    if (group != nullptr) group->alpha = busy > 0 ? parts.busyButtonAlpha : 1.0f;
  }
  if (parts.pauseButton != nullptr) parts.pauseButton->alpha = busy == 2 ? parts.busyButtonAlpha : 1.0f;
  engine::Engine::MarkChanged();
}

void TopBar::FitCentre() {
  auto* rect = GetComponent<engine::RectTransform>();
  auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  if (rect == nullptr || canvas == nullptr || parts.levelTitle == nullptr) return;
  // The remembered size starts at -1, so the first call places the buttons too. That can change
  // the band without changing the bar's width, hence the forced refit.
  if (engine::Screen::width() != _fittedScreenWidth || engine::Screen::height() != _fittedScreenHeight) {
    PlaceThumbButtons();
    _fittedFor = -1.0f;
  }
  _fittedScreenWidth = engine::Screen::width();
  _fittedScreenHeight = engine::Screen::height();
  const float scale = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const float width = rect->ScreenRect().width / scale;
  if (width == _fittedFor) return;
  _fittedFor = width;
  // Centred on the screen, between the wider of the two button groups and its mirror.
  const float side = std::max(parts.leftButtonsWidth, parts.rightButtonsWidth);
  // The wider group is taken off both sides to keep the labels centred: a bar of 720 with groups
  // of 84 and 232 leaves a band of 256, never less than 0.
  const float band = std::max(0.0f, width - 2.0f * side);
  const float centre = 0.0f;
  const std::int32_t level = Board::Instance ? Board::Instance->Level().no : 0;
  const engine::FittedText title =
      engine::FitText(*parts.levelTitle, {LevelLabel(level), std::to_string(level)}, band, parts.titleFontSize,
                      parts.minTitleFontSize, scale, parts.labelMargin);
  parts.levelTitle->text = title.text;
  parts.levelTitle->fontSize = title.fontSize;
  if (auto* r = parts.levelTitle->GetComponent<engine::RectTransform>()) {
    r->anchoredPosition.x = centre;
    r->sizeDelta.x = band;
  }
  if (parts.movesText != nullptr) {
    // Before Update has read the board _shownMoves is -1, which is shown as 0.
    const engine::FittedText moves =
        engine::FitText(*parts.movesText, MovesLabels(std::max(0, _shownMoves), _par), band, parts.movesFontSize,
                        parts.minTitleFontSize, scale, parts.labelMargin);
    parts.movesText->text = moves.text;
    parts.movesText->fontSize = moves.fontSize;
    if (auto* r = parts.movesText->GetComponent<engine::RectTransform>()) {
      r->anchoredPosition.x = centre;
      r->sizeDelta.x = band;
    }
  }
  engine::Engine::MarkChanged();
}

void TopBar::RefreshUndoButton() {
  // Either the number or the video picture is shown: the number while undos are left, the picture
  // at exactly 0.
  parts.buttonUndoText->gameObject()->SetActive(_undoCount > 0);
  parts.buttonUndoVideoImg->SetActive(_undoCount == 0);
  parts.buttonUndoText->text = std::to_string(_undoCount);
  engine::Engine::MarkChanged();
}

void TopBar::RefreshHintButton() {
  if (parts.buttonHintText == nullptr) return;
  parts.buttonHintText->gameObject()->SetActive(_hintCount > 0);
  if (parts.buttonHintVideoImg != nullptr) parts.buttonHintVideoImg->SetActive(_hintCount == 0);
  parts.buttonHintText->text = std::to_string(_hintCount);
  engine::Engine::MarkChanged();
}

void TopBar::OnPressUndo() {
  Board* board = Board::Instance;
  // Checked before the allowance, so a player with no undos left is not offered a video when there
  // is nothing to take back.
  if (board == nullptr || !board->HasHistory()) return;
  if (board->AnyPourRunning()) return;
  if (_undoCount == 0) {
    parts.buttonUndoRewarded->OnClick();
    return;
  }
  board->Undo();
  SetUndoCount(_undoCount - 1);
}

void TopBar::OnPressUndoRewarded() {
  SetUndoCount(_undoCount + ui_rules::kUndosPerVideo);
}

void TopBar::OnPressHint() {
  Board* board = Board::Instance;
  if (board == nullptr || parts.hints == nullptr || board->Phase() != BoardPhase::Playing || board->WinIsCertain())
    return;
  if (board->AnyPourRunning()) return;
  // A hint already on the board, or a verdict that the position is lost, costs nothing.
  if (parts.hints->HintShown() || parts.hints->KnownLost()) {
    parts.hints->RequestHint();
    return;
  }
  // Reached only for a new hint. The count is not lowered in this method; it changes through
  // SetHintCount.
  if (_hintCount == 0) {
    if (parts.buttonHintRewarded != nullptr) parts.buttonHintRewarded->OnClick();
    return;
  }
  parts.hints->RequestHint();
}

void TopBar::OnPressHintRewarded() {
  SetHintCount(_hintCount + ui_rules::kHintsPerVideo);
}

void TopBar::OnPressRestart() {
  Board* board = Board::Instance;
  if (board == nullptr) return;
  // Asked for before the scene change below is started.
  if (ui_rules::RestartShowsInterstitial(PlayerData::PlayCount())) ui_services::ShowInterstitial();
  decant::LevelToPlay data;
  data.difficulty = board->GameDifficulty();
  data.level = board->Level();
  SceneChanger::GoToGameScene(data, false, 1.0f);
}

void TopBar::OnPressAddTube() {
  Board* board = Board::Instance;
  // ExtraTubeUsed keeps this to one tube per level even if the handler is called while the button
  // is disabled.
  if (board == nullptr || board->AnyPourRunning() || board->WinIsCertain() || ExtraTubeUsed()) return;
  board->AddTube();
  ShowAddTubeUsed();
}

void TopBar::ShowAddTubeUsed() {
  if (parts.buttonAddTube == nullptr) return;
  // This also makes ExtraTubeUsed answer true, so it is state and not just looks.
  parts.buttonAddTube->GetComponent<engine::UIButton>()->enabled = false;
  const engine::Color used{1.0f, 1.0f, 1.0f, kUsedAddTubeAlpha};
  parts.buttonAddTube->GetComponent<engine::UIImage>()->color = used;
  if (!parts.buttonAddTube->children().empty()) {
    if (auto* icon = parts.buttonAddTube->GetChild(0)->GetComponent<engine::UIImage>()) icon->color = used;
  }
  engine::Engine::MarkChanged();
}

void TopBar::OnPressPause() {
  // The level-complete card is on its way: it is not covered by the pause panel.
  if (Board::Instance != nullptr && Board::Instance->WinIsCertain()) return;
  PlayerData::IsPaused = true;
  if (PausePanel* pause = PopupHolder::GetPausePanel()) pause->Show(true, {});
}

void PausePanel::OnPressContinue() {
  Hide(true, {});
  PlayerData::IsPaused = false;
}

void PausePanel::OnPressLevelList() {
  // The request is left before the scene change starts, for the menu to find when it arrives.
  LevelListAccess::OpenListOnArrival();
  SceneChanger::GoToMenuScene(SceneChanger::kMenuScene, true, 5.0f);
  Hide(true, {});
  // The flag belongs to PlayerData and not to this panel, so leaving for the menu has to clear it
  // just as continuing does.
  PlayerData::IsPaused = false;
}

void PausePanel::OnPressQuit() {
  engine::Application::Quit();
}

}  // namespace decant
