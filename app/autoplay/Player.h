#pragma once
// The autoplay's player: between two frames it looks at what the game shows
// (scene, panels, board, ads) and says where a person would tap next. It never
// calls the board's rules or the panels' handlers: every action is a press of
// the primary pointer at a screen point.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/board/Board.h"
#include "game/solver/Solver.h"
#include "sdk/ads/Ads.h"

namespace engine {
class GameObject;
}

namespace decant::autoplay {

struct LevelResult {
  int level = 0;
  bool won = false;
  int moves = 0;
  int par = 0;               // the level's par from the manifest; 0: unknown
  double gameSeconds = 0.0;  // from the board's first frame to the level-complete popup
  std::string problem;       // why it was not won
};

class Player {
 public:
  /// Plays levels `from`..`to`; a level not won within `levelLimitSeconds` of
  /// game time (counted from the tap that asked for it) ends the run. One line
  /// per level goes to `out`, flushed at once.
  Player(int from, int to, double levelLimitSeconds, std::ostream& out);

  /// Called once between frames: the screen point to press now (the caller
  /// releases it before the next decision), or nothing this frame.
  std::optional<engine::Vec2> NextTap();

  /// Every level was played, or the run gave up.
  bool done() const { return stage_ == Stage::Done; }
  /// Every level was won and the game went on past the last one.
  bool succeeded() const { return done() && !stalled_ && levelsWon() == to_ - from_ + 1; }
  const std::vector<LevelResult>& results() const { return results_; }
  int levelsWon() const;
  int adsClosed() const { return adsClosed_; }
  int ratePromptsAnswered() const { return ratePrompts_; }
  int totalMoves() const;
  /// Wins in no more moves than the level's par (levels with no known par do not count).
  int winsAtPar() const;

  /// Ends the run from outside (window closed, game quit): the level in play
  /// is recorded as not won with this reason.
  void Abort(const std::string& reason);

  /// The screen point to press for a UI control, when the control is shown,
  /// can be pressed and is the topmost thing under its own centre.
  static std::optional<engine::Vec2> ControlPoint(const engine::GameObject* control);
  /// The screen point to press for tube `index` of `board`: a point of the
  /// tube that no UI element covers and that picks this tube.
  static std::optional<engine::Vec2> TubePoint(const Board& board, std::size_t index);

 private:
  enum class Stage { ToLevel, Playing, Won, Leaving, Done };
  enum class Step { Lift, Lifting, Pouring };

  // True while an ad or the rate prompt covers the game; `tap` then says where
  // to press, once its control can be pressed.
  bool Overlays(std::optional<engine::Vec2>& tap);
  void TimeUp();
  std::optional<engine::Vec2> TowardsLevel();
  std::optional<engine::Vec2> Play(Board& board);
  std::optional<engine::Vec2> AfterWin();
  void BeginLevel(Board& board);
  void Finish(bool won, const std::string& problem);
  std::optional<engine::Vec2> Tap(std::optional<engine::Vec2> point);

  int from_;
  int to_;
  double limit_;
  std::ostream& out_;

  Stage stage_ = Stage::ToLevel;
  int level_ = 0;         // the level being reached or played
  double askedAt_ = 0.0;  // game time the level was asked for
  double boardAt_ = 0.0;  // game time its board started
  engine::ObjectRef<Board> board_;
  std::vector<Move> moves_;
  std::size_t next_ = 0;  // next move to make
  Step step_ = Step::Lift;
  std::int64_t tappedAt_ = 0;  // frame of the last tap
  std::int64_t shownAt_ = -1;  // frame the level-complete popup was first seen shown
  std::string leavingFrom_;    // scene left by the last next-level press

  std::vector<LevelResult> results_;
  bool stalled_ = false;
  std::weak_ptr<const sdk::ads::FullScreenSession> lastAd_;  // the full-screen ad last closed
  int adsClosed_ = 0;
  int ratePrompts_ = 0;
};

/// The player's finger: a tap is a press before one frame and the release
/// before the next, fed to the engine's input exactly as the window backend
/// feeds a person's mouse or touch.
class Finger {
 public:
  /// Call before every frame.
  void BeforeFrame(Player& player);

 private:
  std::optional<engine::Vec2> held_;
};

/// One headless frame of 1/60 s with the player at the screen (no drawing).
void HeadlessFrame(Player& player, Finger& finger);

}  // namespace decant::autoplay
