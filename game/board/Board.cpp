#include "game/board/Board.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Tween.h"
#include "engine/media/UI.h"
#include "game/board/BoardSound.h"
#include "game/board/LiquidLayer.h"
#include "game/board/Tube.h"
#include "game/board/TubeCap.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"

namespace decant {
namespace {

constexpr float kWinDelay = 0.5f;
constexpr float kWinVolume = 0.2f;
constexpr float kLiftHeight = 0.5f;

}  // namespace

BoardState StartState(const Level& level, int capacity) {
  BoardState state;
  state.capacity = capacity;
  if (level.map) {
    for (const LevelColumn& column : *level.map) {
      state.tubes.emplace_back(column.values ? TubeUnits(column.values->begin(), column.values->end()) : TubeUnits{});
    }
  }
  return state;
}

void Board::Awake() {
  Instance = this;
}

void Board::OnDestroy() {
  // A board that is gone must not be reached through Instance by a later scene.
  if (Instance == this) Instance = nullptr;
  // The level was left through the game's own controls (a restart, the level
  // list, the next level): what was kept of it is over.
  try {
    DropSavedBoard();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("the level in progress could not be dropped: ") + e.what());
  }
}

void Board::Start() {
  Instance = this;
  _gameDifficulty = PlayerData::levelToPlay.difficulty;
  _level = PlayerData::levelToPlay.level;
  LoadLevelTubes();
  if (std::optional<SavedBoard> saved = TakeResume()) Resume(*saved);
  _phase = BoardPhase::Playing;
}

void Board::Resume(const SavedBoard& saved) {
  if (saved.level != _level.no || !SavedBoardFits(saved, _state)) {
    engine::Log::Info("the kept level in progress does not fit level " + std::to_string(_level.no) +
                      ": it starts afresh");
    DropSavedBoard();
    return;
  }
  if (saved.board.extraTubeAdded) AddTube();
  _state = saved.board;
  _history = saved.history;
  ShowState();
  _resumed = Allowances{saved.undosLeft, saved.hintsLeft};
}

std::vector<BoardState> Board::HistoryWithFlowing() const {
  std::vector<BoardState> boards = _history;
  for (const Flowing& f : _flowing) boards.push_back(f.before);
  return boards;
}

namespace {
float ScreenAspect() {
  return static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
}
}  // namespace

bool Board::UsesWideLayout() const {
  return ScreenAspect() >= parts.wideLayout.minAspect;
}

WideLayoutTuning Board::RowTuning() const {
  WideLayoutTuning t = UsesWideLayout() ? parts.wideLayout : parts.phoneLayout;
  if (parts.insets) {
    const BoardInsets in = parts.insets();
    const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
    // Both reserves together leave at least a tenth of the screen to the board.
    t.topReserve = std::clamp(in.top / h, 0.0f, 0.9f);
    t.bottomReserve = std::clamp(in.bottom / h, 0.0f, 0.9f - t.topReserve);
  }
  return t;
}

std::vector<engine::Vec2> Board::TubePositions(int count, float& expectWidth) const {
  const float aspect = ScreenAspect();
  const WideLayoutTuning rows = RowTuning();
  const WidePlan plan =
      _cameraSize > 0.0f ? WidePlan{_rows, _cameraSize} : PlanWideBoard(count, aspect, rows, parts.tubeFootprint);
  const std::vector<LayoutPoint> points =
      WideTubePositions(count, plan.rows, gameObject()->position().x, plan.cameraSize, rows, parts.tubeFootprint);
  expectWidth = 2.0f * plan.cameraSize * aspect;
  std::vector<engine::Vec2> out;
  for (const LayoutPoint& q : points) {
    out.push_back({q.x, q.y});
  }
  return out;
}

void Board::PlanBoard() {
  const int columns = _level.map ? static_cast<int>(_level.map->size()) : 0;
  _laidOutWidth = engine::Screen::width();
  _laidOutHeight = engine::Screen::height();
  // The camera is sized for the extra tube too, so adding it later moves no
  // tube off screen; on a narrow screen it also holds every tube leaning to
  // pour into any other.
  const WideLayoutTuning rows = RowTuning();
  const TubeFootprint& foot = parts.tubeFootprint;
  const LeanHalfWidth lean = [&](int rowCount) {
    float half = 0.0f;
    for (int count : {columns, columns + 1}) {
      const std::vector<LayoutPoint> points = WideTubePositions(count, rowCount, 0.0f, 0.0f, rows, foot);
      for (const LayoutPoint& target : points) {
        for (const LayoutPoint& source : points) {
          if (&source == &target) continue;
          const bool fromRight = Tube::ApproachesFromRight(source.x, target.x);
          half = std::max(half, std::fabs(fromRight ? target.x + foot.leanReach : target.x - foot.leanReach));
        }
      }
    }
    return half;
  };
  const WidePlan plan =
      PlanWideBoard(columns + 1, ScreenAspect(), rows, foot, UsesWideLayout() ? LeanHalfWidth{} : lean);
  _rows = plan.rows;
  _cameraSize = plan.cameraSize;
  if (parts.camera) parts.camera->orthographicSize = _cameraSize;
}

void Board::LoadLevelTubes() {
  const std::size_t columns = _level.map ? _level.map->size() : 0;
  PlanBoard();
  float width = 0.0f;
  const std::vector<engine::Vec2> positions = TubePositions(static_cast<int>(columns), width);
  const std::vector<LiquidRuns> runs = _level.TubeContents();
  int capacity = BoardState{}.capacity;
  for (std::size_t i = 0; i < columns; ++i) {
    engine::GameObject* obj =
        engine::Instantiate(parts.tubeTemplate, {positions[i].x, positions[i].y, 0.0f}, engine::Quat::Identity());
    if (parts.holders) obj->SetParent(parts.holders, true);
    auto* tube = obj->GetComponent<Tube>();
    if (!tube) throw std::runtime_error("the tube template carries no tube");
    tube->Init(runs[i]);
    capacity = tube->Capacity();
    _tubes.push_back(tube);
  }
  _state = StartState(_level, capacity);
  _marks.assign(_tubes.size(), PourMarks{});
}

void Board::Relayout() {
  PlanBoard();
  float width = 0.0f;
  const std::vector<engine::Vec2> positions = TubePositions(static_cast<int>(_tubes.size()), width);
  for (std::size_t j = 0; j < _tubes.size() && j < positions.size(); ++j) {
    Tube* tube = _tubes[j];
    if (_marks[j].pouring) {
      tube->SetHomePosition({positions[j].x, positions[j].y, 0.0f});
      tube->SetLiftedPosition({positions[j].x, positions[j].y + kLiftHeight});
    } else {
      tube->PlaceAt(positions[j], kLiftHeight);
    }
  }
  engine::Engine::MarkChanged();
}

void Board::Update() {
  if (_phase != BoardPhase::None &&
      (engine::Screen::width() != _laidOutWidth || engine::Screen::height() != _laidOutHeight)) {
    Relayout();
  }
  if (_phase != BoardPhase::Playing || PlayerData::IsPaused || _winRecorded) return;
  if (!engine::Input::GetMouseButtonDown(0) || engine::UI::PressConsumed()) return;
  engine::Camera* cam = parts.camera ? parts.camera : engine::Camera::main();
  if (!cam) return;
  const engine::Vec2 mouse = engine::Input::mousePosition();
  const engine::Vec3 world = cam->ScreenToWorldPoint({mouse.x, mouse.y, 0.0f});
  engine::Collider2D* hit = engine::Physics2D::OverlapPoint({world.x, world.y});
  if (!hit) return;
  if (auto* tube = hit->gameObject()->GetComponent<Tube>()) OnTubeTapped(tube);
}

int Board::IndexOf(const Tube* tube) const {
  const auto it = std::find(_tubes.begin(), _tubes.end(), tube);
  return it == _tubes.end() ? -1 : static_cast<int>(it - _tubes.begin());
}

void Board::OnTubeTapped(Tube* target) {
  const int tapped = IndexOf(target);
  if (tapped < 0) return;
  int lifted = -1;
  for (std::size_t i = 0; i < _tubes.size(); ++i) {
    if (_tubes[i]->IsLifted()) {
      lifted = static_cast<int>(i);
      break;
    }
  }
  Tube* source = lifted >= 0 ? _tubes[static_cast<std::size_t>(lifted)] : nullptr;
  switch (AnswerTap(_state, _marks, lifted, tapped)) {
    case TapAnswer::Nothing: break;
    case TapAnswer::Lift: target->Lift(); break;
    case TapAnswer::PutBack: target->Drop(); break;
    case TapAnswer::Pour: StartPour(lifted, tapped); break;
    case TapAnswer::PutBackLifted: source->Drop(); break;
    case TapAnswer::Refuse:
      source->Drop();
      target->Refuse();
      break;
    case TapAnswer::RefuseAndLift:
      source->Drop();
      target->Lift();
      target->Refuse();
      break;
  }
}

void Board::StartPour(int from, int to) {
  Tube* source = _tubes[static_cast<std::size_t>(from)];
  Tube* target = _tubes[static_cast<std::size_t>(to)];
  const Move move{from, to};
  const std::uint64_t pour = ++_lastPour;
  target->Hold();
  source->Hold();
  _marks[static_cast<std::size_t>(from)].pouring = true;
  Tube::PourSteps steps;
  steps.beginFlow = [this, pour, move] { return BeginFlow(pour, move); };
  steps.endFlow = [this, pour, move] { EndFlow(pour, move); };
  steps.home = [this, to] { ClearTargetMarks(_marks[static_cast<std::size_t>(to)]); };
  engine::Routine routine = source->PourInto(target, std::move(steps));
  engine::ObjectRef<Board> self(this);
  StartRoutine(engine::WithCompletion(std::move(routine), [self, from] {
    if (self) self->_marks[static_cast<std::size_t>(from)].pouring = false;
  }));
}

int Board::BeginFlow(std::uint64_t pour, Move move) {
  const int amount = PourAmount(_state, move.from, move.to);
  if (amount > 0) {
    _flowing.push_back({pour, _state, false});
    ApplyMove(_state, move);
    if (!_winRecorded && _phase == BoardPhase::Playing && decant::IsSolved(_state)) RecordWin();
  }
  return amount;
}

// The pour's liquid has moved (or none flowed): the move joins the history,
// both tubes show what the board holds (a target that still receives from
// another pour shows it when that one ends) and the win test runs.
void Board::EndFlow(std::uint64_t pour, Move move) {
  for (Flowing& f : _flowing) f.ended = f.ended || f.pour == pour;
  // Moves join the history in the order they changed the board.
  while (!_flowing.empty() && _flowing.front().ended) {
    _history.push_back(std::move(_flowing.front().before));
    _flowing.erase(_flowing.begin());
  }
  Tube* source = _tubes[static_cast<std::size_t>(move.from)];
  Tube* target = _tubes[static_cast<std::size_t>(move.to)];
  source->ShowContents(_state.tubes[static_cast<std::size_t>(move.from)]);
  ShowCap(move.from, false);
  if (!target->IsReceiving()) {
    target->ShowContents(_state.tubes[static_cast<std::size_t>(move.to)]);
    ShowCap(move.to, true);
  }
  CheckFinished();
}

void Board::ShowState() {
  for (std::size_t i = 0; i < _tubes.size(); ++i) {
    _tubes[i]->ShowContents(_state.tubes[i]);
    ShowCap(static_cast<int>(i), false);
  }
}

// A tube wears its cap while it holds one colour to the brim; it is put on
// (with its sparkle and chime) only by the pour that finished the tube.
void Board::ShowCap(int index, bool pourFinished) {
  Tube* tube = _tubes[static_cast<std::size_t>(index)];
  TubeCap* cap = tube->GetComponent<TubeCap>();
  if (cap == nullptr) return;
  const TubeUnits& units = _state.tubes[static_cast<std::size_t>(index)];
  const bool finished = TopRun(units) == _state.capacity;
  if (!finished) {
    cap->TakeOff();
  } else if (pourFinished && !cap->IsOn()) {
    const LiquidLayer* top = tube->TopLayer();
    cap->PutOn(top != nullptr && top->Body() != nullptr ? top->Body()->color : engine::Color::White());
  }
}

void Board::Undo() {
  if (_phase != BoardPhase::Playing || _winRecorded || _history.empty() || AnyPourRunning()) return;
  const BoardState after = std::move(_state);
  _state = std::move(_history.back());
  _history.pop_back();
  ShowState();
  // The tube the undone pour filled goes home once it is empty again: an
  // emptied tube never stays lifted.
  for (std::size_t i = 0; i < _tubes.size(); ++i) {
    if (_state.tubes[i].empty() && !after.tubes[i].empty()) _tubes[i]->Drop();
  }
}

bool Board::AnyPourRunning() const {
  int sum = 0;
  for (const Tube* t : _tubes) sum += t->HoldCount();
  return sum > 0;
}

void Board::AddTube() {
  const std::size_t columns = _level.map ? _level.map->size() : 0;
  float width = 0.0f;
  const std::vector<engine::Vec2> positions = TubePositions(static_cast<int>(columns) + 1, width);
  for (std::size_t j = 0; j < _tubes.size() && j < positions.size(); ++j) {
    Tube* t = _tubes[j];
    if (_marks[j].pouring) {  // its pour brings it to its new home
      t->SetHomePosition({positions[j].x, positions[j].y, 0.0f});
      t->SetLiftedPosition({positions[j].x, positions[j].y + kLiftHeight});
    } else {
      // One that goes to the other row crosses its neighbours: behind them.
      t->GlideTo(positions[j], kLiftHeight, parts.glideTime, positions[j].y != t->HomePosition().y);
    }
  }
  // The extra tube slides in along its row from just beyond the screen's right edge.
  const engine::Vec2 last = positions.back();
  float enterX = last.x + 2.0f * parts.tubeFootprint.halfWidth;
  if (const engine::Camera* cam = parts.camera) {
    const float halfView = cam->orthographicSize * ScreenAspect();
    enterX = std::max(enterX, cam->gameObject()->position().x + halfView + parts.tubeFootprint.halfWidth);
  }
  engine::GameObject* obj = engine::Instantiate(parts.tubeTemplate, {enterX, last.y, 0.0f}, engine::Quat::Identity());
  if (parts.holders) obj->SetParent(parts.holders, true);
  auto* tube = obj->GetComponent<Tube>();
  if (!tube) throw std::runtime_error("the tube template carries no tube");
  tube->GlideTo(last, kLiftHeight, parts.glideTime);
  _tubes.push_back(tube);
  // The extra tube is part of the board from now on, also of every board undo
  // goes back to.
  _state = WithExtraTube(std::move(_state));
  for (BoardState& earlier : _history) earlier = WithExtraTube(std::move(earlier));
  for (Flowing& f : _flowing) f.before = WithExtraTube(std::move(f.before));
  _marks.emplace_back();
}

bool Board::IsSolved() const {
  return decant::IsSolved(_state);
}

bool Board::HasWinToRecord() const {
  return _phase == BoardPhase::Playing && !_winRecorded && (AnyPourRunning() || IsSolved());
}

void Board::CheckFinished() {
  if (IsSolved()) Invoke([this] { HandleWin(); }, kWinDelay);
}

// The pour that solves the board has started to flow: the win is stored now,
// not when it is announced, and a tube still lifted goes home.
void Board::RecordWin() {
  _winRecorded = true;
  try {
    LevelStore::RecordFinished(_gameDifficulty, _level.no);
    DropSavedBoard();
  } catch (const std::exception& e) {
    // The player still sees their win; the store has said what went wrong.
    engine::Log::Error(std::string("level ") + std::to_string(_level.no) + " could not be recorded: " + e.what());
  }
  for (Tube* tube : _tubes) {
    if (tube->IsLifted()) tube->Drop();
  }
  const auto moves = static_cast<std::int32_t>(_history.size() + _flowing.size());
  if (LevelSolved.HasSubscribers()) LevelSolved.Raise(moves);
}

void Board::HandleWin() {
  if (_phase != BoardPhase::Playing) return;
  if (!_winRecorded) RecordWin();
  PlaySound(parts.winClip, kWinVolume);
  _phase = BoardPhase::Over;
  if (LevelFinished.HasSubscribers()) LevelFinished.Raise();
}

void Board::PlaySound(const engine::AudioClip& clip, float volume) const {
  PlayBoardSound(clip, volume);
}

engine::Vec2 Board::TapPoint(std::size_t index) const {
  return _tubes.at(index)->TapPoint();
}

engine::Vec2 Board::ScreenTapPoint(std::size_t index) const {
  const engine::Vec2 w = TapPoint(index);
  const engine::Camera* cam = parts.camera ? parts.camera : engine::Camera::main();
  if (!cam) throw std::logic_error("the board has no camera");
  const engine::Vec3 s = cam->WorldToScreenPoint({w.x, w.y, 0.0f});
  return {s.x, s.y};
}

// Stricter than AnyPourRunning: a tube making a move of its own also keeps the board from being at
// rest.
bool Board::IsAtRest() const {
  if (AnyPourRunning()) return false;
  for (const Tube* t : _tubes) {
    if (t->IsOwnMoveRunning()) return false;
  }
  return true;
}

}  // namespace decant
