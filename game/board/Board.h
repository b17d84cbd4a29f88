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
#include "game/board/WideLayout.h"
#include "game/common/StaticEvent.h"
#include "game/data/Level.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace decant {

class Tube;

enum class BoardState : std::int32_t { None = 0, Playing = 1, Over = 2 };

// One undo record: `amount` layers of colour `colorId` went from one tube to another.
struct UndoRecord {
  Tube* from = nullptr;
  Tube* to = nullptr;
  std::int32_t colorId = 0;
  float amount = 0.0f;
};

class Board : public engine::Component {
 public:
  // The live board; set when a board starts, cleared when that board is destroyed.
  static inline Board* Instance = nullptr;
  // Raised once when the level is won.
  static inline StaticEvent<> LevelFinished{};

  // ---- scene data ----
  float _minTubeSpacing = 1.5f;
  engine::Camera* camera = nullptr;
  engine::Prefab _tubeTemplate;  // tube template
  engine::GameObject* holders = nullptr;
  engine::AudioClip _winClip;
  CameraSizeTable cameraSizes;
  WideLayoutTuning wideLayout;
  TubeFootprint tubeFootprint;

  decant::GameDifficulty GameDifficulty() const { return _gameDifficulty; }
  const decant::Level& Level() const { return _level; }
  const std::vector<Tube*>& Tubes() const { return _tubes; }
  BoardState State() const { return _state; }

  // Undo records, newest last; pushed by the pour, popped by undo.
  std::vector<UndoRecord> _undoHistory;

  bool HasHistory() const { return !_undoHistory.empty(); }
  void Undo();
  // True while any pour is running.
  bool AnyPourRunning() const;
  void AddTube();
  // Tube positions for `count` tubes around the board's position; writes the board
  // width they were laid out for.
  std::vector<engine::Vec2> TubePositions(int count, float& expectWidth) const;
  // True when the screen is wide enough for the wide rows.
  bool UsesWideLayout() const;

  // ---- for tests and autoplay ----
  // World point to tap for the tube at `index` in board order.
  engine::Vec2 TapPoint(std::size_t index) const;
  // The same point in screen pixels (origin top-left), through the board camera.
  engine::Vec2 ScreenTapPoint(std::size_t index) const;
  // No pour running and no tube moving on its own.
  bool IsAtRest() const;
  // No tube mixes colours and no colour is split over two tubes.
  bool IsSolved() const;
  // Still playing with a pour under way or a win not yet handled: what a quit
  // lets finish, so a solved board is recorded before the game ends.
  bool HasWinToRecord() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void LoadLevelTubes();
  void OnTubeTapped(Tube* target);
  void StartPour(Tube* from, Tube* to);
  void CheckFinished();
  void HandleWin();
  void PlaySound(const engine::AudioClip& clip, float volume) const;

  decant::GameDifficulty _gameDifficulty = decant::GameDifficulty::Easy;
  decant::Level _level{};
  std::vector<Tube*> _tubes;
  BoardState _state = BoardState::None;
  // Fixed when the level is built, with room for the extra tube.
  int _wideRows = 1;
  float _wideCameraSize = 0.0f;
};

}  // namespace decant
