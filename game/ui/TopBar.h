#pragma once
// The game scene's top bar (level title, move counter, tutorial line, undo
// with its free allowance and video refill, hint with its own allowance,
// restart, extra tube, levels/pause) and the pause popup.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/ui/Panel.h"
#include "game/ui/ServicesSeam.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class UIText;
}  // namespace engine

namespace decant {

class HintController;

// Where the buttons a player uses most (hint, undo, extra tube) stand: in the
// top bar, or on tall phones in a bar along the bottom above the banner, in
// thumb reach. Layout units of the game canvas.
struct ThumbBar {
  std::vector<engine::RectTransform*> buttons;  // left to right along the bottom
  float buttonSize = 64.0f;                     // in the top bar
  float bottomButtonSize = 80.0f;
  float height = 104.0f;     // the bottom bar, above the banner
  float gap = 28.0f;         // between the bottom bar's buttons
  float minTallness = 1.5f;  // height over width from which the bottom bar is used
  float topY = 0.0f;         // the buttons' top edge in the top bar
  float margin = 10.0f;
  // The stuck notice's lower edge from the top: without the bottom bar the
  // board keeps below it too.
  float noticeBottom = 0.0f;
};

// The controls and sizes of the top bar, filled by the scene builder.
struct TopBarParts {
  engine::UIText* levelTitle = nullptr;
  engine::UIText* movesText = nullptr;
  engine::UIText* tutorialText = nullptr;
  engine::GameObject* buttonAddTube = nullptr;
  engine::UIText* buttonUndoText = nullptr;
  engine::GameObject* buttonUndoVideoImg = nullptr;
  RewardedVideoButton* buttonUndoRewarded = nullptr;
  engine::UIText* buttonHintText = nullptr;
  engine::GameObject* buttonHintVideoImg = nullptr;
  RewardedVideoButton* buttonHintRewarded = nullptr;
  HintController* hints = nullptr;
  // The buttons at each end of the bar, measured from the bar's edges in
  // layout units; the title and the counter are centred on the screen and
  // fitted between them.
  float leftButtonsWidth = 0.0f;
  float rightButtonsWidth = 0.0f;
  ThumbBar thumb;
  // The undo, hint and extra-tube buttons: drawn faded while a pour runs or
  // the win is on its way, the time their presses do nothing.
  std::vector<engine::CanvasGroup*> pourBusyButtons;
  // The pause button: faded once the win is on its way.
  engine::CanvasGroup* pauseButton = nullptr;
  float busyButtonAlpha = 0.4f;
  // Level 1's tutorial line fades out while a pour runs (the pouring tube
  // passes over it) and back in when the board is at rest.
  float tutorialFadeSeconds = 0.15f;
  // Layout units kept free at each end of the band the labels are fitted into.
  float labelMargin = 8.0f;
  int titleFontSize = 34;
  int minTitleFontSize = 16;
  int movesFontSize = 20;
};

class TopBar : public Panel {
 public:
  static constexpr const char* kLevelFormat = " Level {0}";
  static constexpr float kUsedAddTubeAlpha = 0.3f;

  TopBarParts parts;

  static TopBar* Current() { return s_current; }
  void Awake() override { s_current = this; }
  void OnDestroy() override {
    if (s_current == this) s_current = nullptr;
  }

  // True when the screen is tall enough for the bottom bar.
  bool UsesBottomBar() const;
  // Screen pixels the bar covers at the top, and the bottom bar with the
  // banner's room at the bottom: the board keeps clear of both.
  BoardInsets Insets() const;

  std::int32_t UndoCount() const { return _undoCount; }
  void SetUndoCount(std::int32_t value);
  std::int32_t HintCount() const { return _hintCount; }
  void SetHintCount(std::int32_t value);
  bool ExtraTubeUsed() const;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void OnPressUndo();
  void OnPressUndoRewarded();
  void OnPressHint();
  void OnPressHintRewarded();
  void OnPressRestart();
  void OnPressAddTube();
  void OnPressPause();

  // " Level {0}" with the number filled in.
  static std::string LevelLabel(std::int32_t number);
  // The move counter's text: "Moves 3 · par 12", or "Moves 3" with no par.
  static std::vector<std::string> MovesLabels(std::int32_t moves, std::int32_t par);

 private:
  void RefreshUndoButton();
  void ShowAddTubeUsed();
  void RefreshHintButton();
  void FitCentre();
  void PlaceThumbButtons();
  void ShowBusyButtons();
  void FadeTutorialLine();

  static inline TopBar* s_current = nullptr;
  std::int32_t _undoCount = 5;
  std::int32_t _hintCount = 1;
  float _fittedFor = -1.0f;
  int _fittedScreenWidth = -1;
  int _fittedScreenHeight = -1;
  std::int32_t _shownMoves = -1;
  std::int32_t _par = 0;
  int _shownBusy = -1;  // 0 idle, 1 a pour runs, 2 the win is on its way
};

class PausePanel : public Panel {
 public:
  void OnPressContinue();
  void OnPressLevelList();
  void OnPressQuit();
};

}  // namespace decant
