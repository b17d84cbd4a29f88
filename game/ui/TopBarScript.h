#pragma once
// The game scene's top bar (level label, tutorial line, undo with its free
// allowance and video refill, restart, extra tube, levels/pause) and the pause
// popup.

#include <cstdint>

#include "game/ui/ServicesSeam.h"
#include "game/ui/ShowOrHide.h"

namespace engine {
class UIText;
}

namespace decant {

class TopBarScript : public ShowOrHide {
 public:
  static constexpr const char* kLevelFormat = " Level {0}";
  static constexpr float kUsedAddTubeAlpha = 0.3f;

  engine::UIText* _ladderText = nullptr;
  engine::UIText* _jiaochengText = nullptr;
  engine::GameObject* buttonAddTube = nullptr;
  engine::UIText* buttonUndoText = nullptr;
  engine::GameObject* buttonUndoVideoImg = nullptr;
  RewardedVideoScriptForButton* buttonUndoRewarded = nullptr;
  std::int32_t undoCount = 5;

  std::int32_t UndoCount() const { return undoCount; }
  void SetUndoCount(std::int32_t value);

  void Start() override;

  void OnPressUndo();
  void OnPressUndoRewarded();
  void OnPressAnew();
  void OnPressAddTube();
  void OnPressButtonLadders();

  // " Level {0}" with the number filled in.
  static std::string LevelLabel(std::int32_t number);

 private:
  void RefreshUndoButton();
};

class PauseScript : public ShowOrHide {
 public:
  void GoOnButton();
  void LevelButton();
  void QuitButton();
};

}  // namespace decant
