#pragma once
// The game scene's top bar (level label, tutorial line, undo with its free
// allowance and video refill, restart, extra tube, levels/pause) and the pause
// popup.

#include <cstdint>

#include "game/ui/Panel.h"
#include "game/ui/ServicesSeam.h"

namespace engine {
class UIText;
}

namespace decant {

class TopBar : public Panel {
 public:
  static constexpr const char* kLevelFormat = " Level {0}";
  static constexpr float kUsedAddTubeAlpha = 0.3f;

  engine::UIText* _levelTitle = nullptr;
  engine::UIText* _tutorialText = nullptr;
  engine::GameObject* buttonAddTube = nullptr;
  engine::UIText* buttonUndoText = nullptr;
  engine::GameObject* buttonUndoVideoImg = nullptr;
  RewardedVideoButton* buttonUndoRewarded = nullptr;
  std::int32_t undoCount = 5;

  std::int32_t UndoCount() const { return undoCount; }
  void SetUndoCount(std::int32_t value);

  void Start() override;

  void OnPressUndo();
  void OnPressUndoRewarded();
  void OnPressRestart();
  void OnPressAddTube();
  void OnPressPause();

  // " Level {0}" with the number filled in.
  static std::string LevelLabel(std::int32_t number);

 private:
  void RefreshUndoButton();
};

class PausePanel : public Panel {
 public:
  void OnPressContinue();
  void OnPressLevelList();
  void OnPressQuit();
};

}  // namespace decant
