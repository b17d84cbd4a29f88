#pragma once
// The board of the game scene: builds one tube per column of the level handed
// over by the scene flow, turns taps into lifts, put-backs and pours, keeps the
// undo stack, adds the single extra tube and announces the win.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/media/Audio.h"
#include "game/board/BoardLayout.h"
#include "game/data/Ladder.h"
#include "game/ui/StaticEvent.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace decant {

class MaskScriptController;

enum class SportingZhuangtai : std::int32_t { None = 0, Playing = 1, Over = 2 };

// One undo record: `colorvalue` layers of colour `colorId` went from one tube to another.
struct MoveHistory {
  MaskScriptController* FromMask = nullptr;
  MaskScriptController* ToMask = nullptr;
  std::int32_t colorId = 0;
  float colorvalue = 0.0f;
};

class LadderScriptController : public engine::Component {
 public:
  // The live board; set when a board starts, cleared when that board is destroyed.
  static inline LadderScriptController* Instance = nullptr;
  // Raised once when the level is won.
  static inline StaticEvent<> LadderFinished{};

  // ---- scene data ----
  float _leastXInTwoMask = 1.5f;
  engine::Camera* C_camera = nullptr;
  engine::Prefab _maskOjb;  // tube template
  engine::GameObject* holders = nullptr;
  engine::AudioClip _clip_Win;
  CameraSizeTable cameraSizes;

  decant::GameDifficulty GameDifficulty() const { return _gameDifficulty; }
  const decant::Ladder& Ladder() const { return _ladder; }
  const std::vector<MaskScriptController*>& MaskOjbs() const { return _maskOjbs; }
  SportingZhuangtai facedZhuangtai() const { return _facedZhuangtai; }

  // Undo records, newest last; pushed by the pour, popped by undo.
  std::vector<MoveHistory> _retractHistory;

  bool HaveHistory() const { return !_retractHistory.empty(); }
  void DangPressRetractHistory();
  // True while any pour is running.
  bool checkMaskOjb() const;
  void AddMaskOjb();
  // Tube positions for `count` tubes around the board's position; writes the board
  // width they were laid out for.
  std::vector<engine::Vec2> PositionsForMaksOjb(int count, float& expectWidth) const;

  // ---- for tests and autoplay ----
  // World point to tap for the tube at `index` in board order.
  engine::Vec2 TapPoint(std::size_t index) const;
  // The same point in screen pixels (origin top-left), through the board camera.
  engine::Vec2 ScreenTapPoint(std::size_t index) const;
  // No pour running and no tube moving on its own.
  bool IsAtRest() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void LoadingLadder();
  void DangPressMaskOjb(MaskScriptController* maskOjb);
  void StartPour(MaskScriptController* from, MaskScriptController* to);
  void CheckFinished();
  void gameOverFunction();
  void PlaySound(const engine::AudioClip& clip, float volume) const;

  decant::GameDifficulty _gameDifficulty = decant::GameDifficulty::Easy;
  decant::Ladder _ladder{};
  std::vector<MaskScriptController*> _maskOjbs;
  SportingZhuangtai _facedZhuangtai = SportingZhuangtai::None;
};

}  // namespace decant
