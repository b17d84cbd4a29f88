/*
 * Plays levels by answering, once per frame, with a screen point to press or with nothing. NextTap
 * checks the time limit, then lets an ad or rate prompt claim the frame, then runs the current
 * stage: reach the level, make the solver's moves, wait for the win popup, leave. Tap stamps the
 * frame of each press, and the retry waits in Play count from that stamp. Finish records a result,
 * and a lost level also ends the run. Finger turns a point into a press and, on its next call, a
 * release, so it runs before input is processed.
 */
#include "app/autoplay/Player.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/media/UI.h"
#include "game/board/Board.h"
#include "game/board/Tube.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/RatePrompt.h"
#include "game/ui/SceneChanger.h"
#include "game/data/LevelResults.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/LevelList.h"
#include "sdk/ads/Ads.h"
#include "sdk/host/SdkHost.h"

namespace decant::autoplay {

namespace {

// Frames to wait for a tap to show its effect before tapping again.
constexpr std::int64_t kTapPatienceFrames = 30;
// Frames the level-complete popup stays up before "next" is pressed, so an
// interstitial or rate prompt that the completion brings is on screen first.
constexpr std::int64_t kSettleFrames = 6;
// Game seconds a board may sit at rest, all moves made, without being won.
constexpr double kWinPatienceSeconds = 3.0;

double Now() {
  return engine::Time::timeAsDouble();
}
std::int64_t Frame() {
  return engine::Time::frameCount();
}

// A pending scene load counts as covering even if the loading panel is not shown; a missing panel
// counts as not covering.
bool LoadingCovers() {
  if (engine::SceneManager::isLoadPending()) return true;
  const LoadingPanel* loading = PopupHolder::GetLoadingPanel();
  return loading && loading->IsShown();
}

// Walks up the parents, with `obj` itself included. A null `obj`, as from a hit test that found
// nothing, gives false.
bool IsUnder(const engine::GameObject* obj, const engine::GameObject* root) {
  for (const engine::GameObject* g = obj; g; g = g->parent()) {
    if (g == root) return true;
  }
  return false;
}

std::string Seconds(double s) {
  std::ostringstream o;
  o << std::fixed << std::setprecision(1) << s;
  return o.str();
}

}  // namespace

// askedAt_ keeps its initial 0 until the first next-level press, so the first level's limit counts
// from game time 0.
Player::Player(int from, int to, double levelLimitSeconds, std::ostream& out)
    : from_(from), to_(to), limit_(levelLimitSeconds), out_(out), level_(from) {}

int Player::levelsWon() const {
  int n = 0;
  for (const LevelResult& r : results_) n += r.won ? 1 : 0;
  return n;
}

// With par 10, a win in 10 moves counts and one in 11 does not.
int Player::winsAtPar() const {
  int n = 0;
  for (const LevelResult& r : results_) n += r.won && r.par > 0 && r.moves <= r.par ? 1 : 0;
  return n;
}

// Includes the moves made on a level that was not won.
int Player::totalMoves() const {
  int n = 0;
  for (const LevelResult& r : results_) n += r.moves;
  return n;
}

std::optional<engine::Vec2> Player::ControlPoint(const engine::GameObject* control) {
  if (!control || !engine::IsAlive(control) || !control->activeInHierarchy()) return std::nullopt;
  const auto* rect = control->GetComponent<engine::RectTransform>();
  if (!rect) return std::nullopt;
  // Only a button can refuse here: a control without a UIButton goes on to the size and hit
  // checks.
  if (const auto* button = control->GetComponent<engine::UIButton>(); button && !button->IsInteractable()) {
    return std::nullopt;
  }
  const engine::UIRect r = rect->ScreenRect();
  if (r.width <= 0.0f || r.height <= 0.0f) return std::nullopt;
  const engine::Vec2 p = r.center();
  // The hit may be a child of the control, such as its label, so ancestry is tested instead of
  // equality. Anything else on top means no tap this frame.
  if (!IsUnder(engine::UI::HitTest(p), control)) return std::nullopt;
  return p;
}

// Tries five heights along the tube and returns the first that picks this tube, lies on the screen
// and is free of UI. Nothing is returned when all five fail, and the caller asks again on a later
// frame.
std::optional<engine::Vec2> Player::TubePoint(const Board& board, std::size_t index) {
  const std::vector<Tube*>& tubes = board.Tubes();
  if (index >= tubes.size()) return std::nullopt;
  const Tube* tube = tubes[index];
  engine::Camera* cam = board.parts.camera ? board.parts.camera : engine::Camera::main();
  if (!cam) return std::nullopt;
  const engine::Vec2 centre = tube->TapPoint();
  float height = 1.0f;
  if (const auto* box = tube->GetComponent<engine::BoxCollider2D>()) {
    height = box->size.y * std::abs(tube->gameObject()->lossyScale().y);
  }
  // The centre first, then higher up the tube (the banner sits at the bottom).
  for (float f : {0.0f, 0.2f, 0.35f, -0.2f, -0.35f}) {
    // Offsets are fractions of the collider's world height: for a height of 4 they are 0, 0.8,
    // 1.4, -0.8 and -1.4.
    const engine::Vec2 world{centre.x, centre.y + f * height};
    const engine::Collider2D* hit = engine::Physics2D::OverlapPoint(world);
    if (!hit || hit->gameObject() != tube->gameObject()) continue;
    const engine::Vec3 screen = cam->WorldToScreenPoint({world.x, world.y, 0.0f});
    const engine::Vec2 p{screen.x, screen.y};
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(engine::Screen::width()) ||
        p.y >= static_cast<float>(engine::Screen::height())) {
      continue;
    }
    if (engine::UI::HitTest(p)) continue;
    return p;
  }
  return std::nullopt;
}

void Player::Abort(const std::string& reason) {
  if (stage_ == Stage::Done) return;
  Finish(false, reason);
}

// An empty point leaves the old stamp alone, so the patience counts keep running while there is
// nothing to press.
std::optional<engine::Vec2> Player::Tap(std::optional<engine::Vec2> point) {
  if (point) tappedAt_ = Frame();
  return point;
}

// Adds one result and prints its line. A win leaves the stage as it is, because AfterWin still has
// to press "next"; a failure sets Done.
void Player::Finish(bool won, const std::string& problem) {
  LevelResult r;
  r.level = level_;
  r.won = won;
  r.moves = static_cast<int>(next_);
  r.par = LevelPars::Par(level_).value_or(0);
  // Before the new board is up, boardAt_ still belongs to the previous level, so the time is taken
  // from the request instead.
  const double start = stage_ == Stage::ToLevel ? askedAt_ : boardAt_;
  r.gameSeconds = Now() - start;
  r.problem = problem;
  if (won) {
    out_ << "level " << level_ << ": won in " << r.moves << " moves";
    if (r.par > 0) out_ << " (par " << r.par << ")";
    out_ << ", " << Seconds(r.gameSeconds) << " s game time";
  } else {
    out_ << "level " << level_ << ": not won: " << problem << " (after " << Seconds(Now() - askedAt_)
         << " s game time)";
  }
  out_ << std::endl;  // flushed: a reader (or a kill) sees every finished level
  results_.push_back(std::move(r));
  if (!won) stage_ = Stage::Done;
}

std::optional<engine::Vec2> Player::NextTap() {
  if (stage_ == Stage::Done) return std::nullopt;

  // Checked ahead of the overlays, so time spent behind an ad counts and an ad that never closes
  // still ends the run.
  if (Now() - askedAt_ > limit_) {
    TimeUp();
    return std::nullopt;
  }

  std::optional<engine::Vec2> overlayTap;
  // A covered game ends the frame here even with no point to press, so no tap meant for the board
  // lands on the overlay.
  if (Overlays(overlayTap)) return Tap(overlayTap);
  switch (stage_) {
    case Stage::ToLevel: return Tap(TowardsLevel());
    case Stage::Playing: {
      Board* board = Board::Instance;
      if (!board || board != board_.get()) {
        Finish(false, "the board went away while the level was in play");
        return std::nullopt;
      }
      return Tap(Play(*board));
    }
    case Stage::Won: return Tap(AfterWin());
    case Stage::Leaving:
      // Two signs end the run: another scene is active, or (next check) the same scene name came
      // back with a new board in play.
      if (!LoadingCovers() && engine::SceneManager::activeSceneName() != leavingFrom_) stage_ = Stage::Done;
      if (!LoadingCovers() && Board::Instance && Board::Instance != board_.get() &&
          Board::Instance->Phase() == BoardPhase::Playing) {
        stage_ = Stage::Done;
      }
      return std::nullopt;
    case Stage::Done: break;
  }
  return std::nullopt;
}

void Player::TimeUp() {
  std::string where;
  switch (stage_) {
    case Stage::ToLevel:
      where = "its board never came up (scene \"" + engine::SceneManager::activeSceneName() + "\")";
      break;
    case Stage::Playing:
      where = "the board was not solved (" + std::to_string(next_) + " of " + std::to_string(moves_.size()) +
              " moves made)";
      break;
    case Stage::Won: where = "the level-complete popup never offered the next level"; break;
    case Stage::Leaving:
      // Every level is won, but the next-level control of the last one led nowhere.
      out_ << "autoplay: after level " << to_ << " the next scene never came up" << std::endl;
      // The last level already has its winning result, so Finish is not called; stalled_ is what
      // keeps succeeded() false.
      stalled_ = true;
      stage_ = Stage::Done;
      return;
    case Stage::Done: return;
  }
  Finish(false, "time limit: " + where);
}

// Full-screen ads and the rate prompt sit above everything: a person closes them first.
bool Player::Overlays(std::optional<engine::Vec2>& tap) {
  if (const auto ad = sdk::ads::CurrentFullScreen()) {
    // The close control is drawn from the frame after the ad appeared.
    tap = ControlPoint(engine::FindGameObject(sdk::host::kCloseButtonName));
    // Compared as a live reference: a closed session's memory may hold the next one.
    if (tap && lastAd_.lock() != ad) {
      // Remembered at the first press, so pressing the same ad's close control again does not
      // count it twice.
      lastAd_ = ad;
      ++adsClosed_;
    }
    return true;
  }
  const RatePrompt* rate = PopupHolder::GetRatePrompt();
  if (rate && rate->IsShown()) {
    if (rate->CurrentState() == PanelState::Show) {
      tap = ControlPoint(engine::FindGameObject("RateLaterButton"));
      if (tap) ++ratePrompts_;
    }
    return true;
  }
  return false;
}

std::optional<engine::Vec2> Player::TowardsLevel() {
  if (LoadingCovers()) return std::nullopt;
  const std::string& scene = engine::SceneManager::activeSceneName();
  if (scene == SceneChanger::kGameScene) {
    Board* board = Board::Instance;
    // Right after a win the old board may still be the current instance; it is skipped by
    // comparing it with board_, which holds the board last played.
    if (!board || board == board_.get() || board->Phase() != BoardPhase::Playing) return std::nullopt;
    if (board->Level().no != level_) {
      Finish(false, "the game opened level " + std::to_string(board->Level().no) + " instead");
      return std::nullopt;
    }
    BeginLevel(*board);
    return std::nullopt;
  }
  if (scene == SceneChanger::kMenuScene) {
    const LevelListController* menu = LevelListController::Instance;
    const LevelListPanel* list = menu ? menu->ListPanel() : nullptr;
    if (!list) return std::nullopt;
    if (list->CurrentState() == PanelState::Hide) {
      return ControlPoint(engine::FindGameObject("PlayButton"));
    }
    if (list->CurrentState() != PanelState::Show) return std::nullopt;
    for (const LevelCell* cell : engine::FindObjectsOfType<LevelCell>()) {
      // Cells count from 0 and levels from 1: level 5 is the cell with index 4.
      if (cell->LevelIndex() == level_ - 1) return ControlPoint(cell->gameObject());
    }
  }
  return std::nullopt;  // start-up: it moves on by itself
}

// Solves the board from its actual contents. Playing is set before the solver runs, so a failure
// there is timed from boardAt_. The early returns leave old moves in moves_, but Finish has ended
// the run by then.
void Player::BeginLevel(Board& board) {
  board_ = engine::ObjectRef<Board>(&board);
  boardAt_ = Now();
  next_ = 0;
  step_ = Step::Lift;
  shownAt_ = -1;
  stage_ = Stage::Playing;
  const BoardState contents = board.State();
  solver::Result solved;
  try {
    solved = solver::Solve(contents);
  } catch (const std::exception& e) {
    Finish(false, std::string("the solver cannot take this board: ") + e.what());
    return;
  }
  if (!solved.solved) {
    Finish(false, solved.unsolvable ? "the board cannot be solved" : "the solver found no solution");
    return;
  }
  moves_ = std::move(solved.moves);
}

std::optional<engine::Vec2> Player::Play(Board& board) {
  if (board.Phase() == BoardPhase::Over) {
    stage_ = Stage::Won;
    return std::nullopt;
  }
  const std::vector<Tube*>& tubes = board.Tubes();
  if (next_ >= moves_.size()) {
    // The win is announced a moment after the last pour.
    if (board.IsAtRest() && Frame() - tappedAt_ > static_cast<std::int64_t>(60 * kWinPatienceSeconds)) {
      Finish(false, "all " + std::to_string(moves_.size()) + " moves made but the board is not won");
    }
    return std::nullopt;
  }
  const Move move = moves_[next_];
  // Testing the larger index covers both: with 5 tubes, a move to index 5 is refused before any
  // access.
  if (static_cast<std::size_t>(std::max(move.from, move.to)) >= tubes.size()) {
    Finish(false, "the board has fewer tubes than the level");
    return std::nullopt;
  }
  Tube* source = tubes[static_cast<std::size_t>(move.from)];
  switch (step_) {
    case Step::Lift: {
      if (!board.IsAtRest()) return std::nullopt;
      for (const Tube* t : tubes) {
        // While a tube is lifted the next tap chooses where it pours, so the source is tapped only
        // once none is up.
        if (t->IsLifted()) return std::nullopt;
      }
      auto p = TubePoint(board, static_cast<std::size_t>(move.from));
      if (p) step_ = Step::Lifting;
      return p;
    }
    case Step::Lifting:
      if (source->IsLifted() && !source->IsOwnMoveRunning()) {
        auto p = TubePoint(board, static_cast<std::size_t>(move.to));
        if (p) step_ = Step::Pouring;
        return p;
      }
      // A tap at frame 100 that lifted nothing is given up at frame 131, the first with more than
      // 30 frames gone.
      if (!source->IsLifted() && !source->IsOwnMoveRunning() && Frame() - tappedAt_ > kTapPatienceFrames) {
        step_ = Step::Lift;  // the tap did not lift it: try again
      }
      return std::nullopt;
    case Step::Pouring:
      // The move counts as made once the pour starts; the Lift step then waits for the board to
      // rest before the next one.
      if (source->HoldCount() > 0 || board.Marks(static_cast<std::size_t>(move.from)).pouring) {
        ++next_;
        step_ = Step::Lift;
        return std::nullopt;
      }
      // The source came down again without pouring, which is read as a refusal. Repeating the move
      // would not help, as the solution depends on it.
      if (!source->IsLifted() && !source->IsOwnMoveRunning()) {
        Finish(false, "the board refused move " + std::to_string(next_ + 1) + " (tube " +
                          std::to_string(move.from + 1) + " into tube " + std::to_string(move.to + 1) + ")");
        return std::nullopt;
      }
      if (Frame() - tappedAt_ > kTapPatienceFrames) step_ = Step::Lifting;  // tap the target again
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<engine::Vec2> Player::AfterWin() {
  const LevelCompleteController* ui = LevelCompleteController::Instance;
  const WinPopup* popup = ui ? ui->parts.winPopup : nullptr;
  if (!popup || popup->CurrentState() != PanelState::Show) return std::nullopt;
  // Runs once per level, since BeginLevel resets shownAt_ to -1. A popup first seen at frame 100
  // gets its press at frame 106 at the earliest.
  if (shownAt_ < 0) {
    shownAt_ = Frame();
    Finish(true, "");
  }
  if (Frame() - shownAt_ < kSettleFrames) return std::nullopt;
  auto p = ControlPoint(engine::FindGameObject("WinNextButton"));
  if (!p) return std::nullopt;
  if (level_ >= to_) {
    stage_ = Stage::Leaving;
    leavingFrom_ = engine::SceneManager::activeSceneName();
  } else {
    ++level_;
    // Finish reports next_ as the move count, so a level whose board never comes up must not
    // inherit the last one's.
    next_ = 0;
    stage_ = Stage::ToLevel;
  }
  // Restarts the time limit, for the next level or for the wait in Leaving.
  askedAt_ = Now();
  return p;
}

// The release uses the point of the press and skips NextTap, so the player is asked at most every
// other frame while it is tapping.
void Finger::BeforeFrame(Player& player) {
  if (held_) {
    engine::Input::FeedPrimary(*held_, false);
    held_.reset();
    return;
  }
  if (auto p = player.NextTap()) {
    engine::Input::FeedPrimary(*p, true);
    held_ = p;
  }
}

// The order matters: input is fed first so that the UI handles it before the tick advances the
// game in the same frame.
void HeadlessFrame(Player& player, Finger& finger) {
  finger.BeforeFrame(player);
  engine::UI::ProcessPointer();
  engine::Engine::Tick(1.0f / 60.0f);
}

}  // namespace decant::autoplay
