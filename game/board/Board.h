#pragma once
// The board of the game scene: keeps the board model of the level in play (the
// single truth of what every tube holds), builds one tube per column of the
// level handed over by the scene changer, asks the model's tap rules what a tap
// means and has the tubes play the answer, keeps the undo history as a list of
// earlier boards, adds the single extra tube and announces the win.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/media/Audio.h"
#include "game/board/WideLayout.h"
#include "game/common/StaticEvent.h"
#include "game/data/Level.h"
#include "game/model/BoardState.h"
#include "game/model/TapRules.h"

#include "game/board/SavedBoard.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace decant {

class Tube;

enum class BoardPhase : std::int32_t { None = 0, Playing = 1, Over = 2 };

// The board a level starts from: its columns, tubes of `capacity` units.
BoardState StartState(const Level& level, int capacity);

// Screen pixels the controls cover above and below the board.
struct BoardInsets {
  float top = 0.0f;
  float bottom = 0.0f;
};

// The scene data of the board, filled by the scene builder.
struct BoardParts {
  engine::Camera* camera = nullptr;
  engine::Prefab tubeTemplate;  // tube template
  engine::GameObject* holders = nullptr;
  engine::AudioClip winClip;
  WideLayoutTuning wideLayout;
  WideLayoutTuning phoneLayout = PhoneRows();
  TubeFootprint tubeFootprint;
  // What the controls cover on the screen as it is now; without it the board
  // keeps the reserves of its row tuning.
  std::function<BoardInsets()> insets;
  // The extra tube slides in and the others glide to their new places in this time.
  float glideTime = 0.3f;
};

class Board : public engine::Component {
 public:
  // The live board; set when a board starts, cleared when that board is destroyed.
  static inline Board* Instance = nullptr;
  // Raised once when the level is won.
  static inline StaticEvent<> LevelFinished{};
  // Raised once, with the moves made, when the win is certain: the liquid of
  // the pour that solves the board has started to flow and the level is
  // stored as finished. Nothing after it (a restart, the level list, a quit)
  // can lose the win.
  static inline StaticEvent<std::int32_t> LevelSolved{};

  BoardParts parts;

  decant::GameDifficulty GameDifficulty() const { return _gameDifficulty; }
  const decant::Level& Level() const { return _level; }
  const std::vector<Tube*>& Tubes() const { return _tubes; }
  BoardPhase Phase() const { return _phase; }
  // What every tube holds, with every pour whose liquid has started to flow
  // applied; the tubes on screen show it once the board is at rest.
  const BoardState& State() const { return _state; }

  // The boards before each pour, oldest first: one entry per move made.
  const std::vector<BoardState>& History() const { return _history; }
  int MoveCount() const { return static_cast<int>(_history.size()); }
  // The boards before every move whose liquid has started to flow, oldest
  // first: the history with the pours still flowing.
  std::vector<BoardState> HistoryWithFlowing() const;
  // The undos and hints a resumed level in progress had left; none when the
  // level started afresh.
  struct Allowances {
    std::int32_t undos = 0;
    std::int32_t hints = 0;
  };
  const std::optional<Allowances>& ResumedAllowances() const { return _resumed; }
  bool HasHistory() const { return !_history.empty(); }
  // Back to the board before the last pour. Does nothing outside play or
  // while a pour runs.
  void Undo();
  // The pour marks of the tube at `index` in board order.
  const PourMarks& Marks(std::size_t index) const { return _marks.at(index); }
  // True while any pour is running.
  bool AnyPourRunning() const;
  // True from the moment the win is certain (see LevelSolved): the board takes
  // no more taps and the controls wait for the level-complete card.
  bool WinIsCertain() const { return _winRecorded; }
  void AddTube();
  // Tube positions for `count` tubes around the board's position; writes the board
  // width they were laid out for.
  std::vector<engine::Vec2> TubePositions(int count, float& expectWidth) const;
  // True when the screen is wide enough for the wide rows.
  bool UsesWideLayout() const;
  // The rows for the screen as it is now, their reserves what the controls cover.
  WideLayoutTuning RowTuning() const;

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
  // Puts the board where a kept level in progress left it, when it fits this level.
  void Resume(const SavedBoard& saved);
  // Sizes the camera and plans the rows for the level's columns on the screen
  // as it is now.
  void PlanBoard();
  // Every tube to its place for the screen as it is now: resting and lifted
  // tubes at once, a pouring tube's home only (its pour follows its target).
  void Relayout();
  void RecordWin();
  void OnTubeTapped(Tube* target);
  void StartPour(int from, int to);
  int BeginFlow(std::uint64_t pour, Move move);
  void EndFlow(std::uint64_t pour, Move move);
  void ShowState();
  void ShowCap(int index, bool pourFinished);
  int IndexOf(const Tube* tube) const;
  void CheckFinished();
  void HandleWin();
  void PlaySound(const engine::AudioClip& clip, float volume) const;

  decant::GameDifficulty _gameDifficulty = decant::GameDifficulty::Easy;
  decant::Level _level{};
  std::vector<Tube*> _tubes;
  BoardPhase _phase = BoardPhase::None;
  BoardState _state;
  std::vector<BoardState> _history;
  std::vector<PourMarks> _marks;
  // The board before each pour whose liquid has started to flow and is not yet
  // in the history, in the order the pours began to flow.
  struct Flowing {
    std::uint64_t pour = 0;
    BoardState before;
    bool ended = false;
  };
  std::vector<Flowing> _flowing;
  std::uint64_t _lastPour = 0;
  // Fixed when the level is built, with room for the extra tube.
  int _rows = 1;
  float _cameraSize = 0.0f;
  // The screen size the board was laid out for.
  int _laidOutWidth = 0;
  int _laidOutHeight = 0;
  bool _winRecorded = false;
  std::optional<Allowances> _resumed;
};

}  // namespace decant
