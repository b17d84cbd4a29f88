/*
 * Runs one level: lays out tubes and camera, turns taps into lifts and pours, and records the win.
 * Update maps a press to a tube for OnTubeTapped, which may call StartPour; the callback given to
 * the pour leads through CheckFinished to HandleWin. Taps, undo and the win act only while _state
 * is Playing. Start copies the level from PlayerData::levelToPlay, so that must be set earlier. On
 * wide screens LoadLevelTubes stores one plan of rows and camera size, which TubePositions then
 * reuses.
 */
#include "game/board/Board.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Tween.h"
#include "engine/media/UI.h"
#include "game/board/BoardSound.h"
#include "game/board/LiquidLayer.h"
#include "game/board/Tube.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"

namespace decant {
namespace {

// A pour into a tube that holds liquid is let in only while the last recorded
// expectation for that tube stays below this many layers.
constexpr float kFullExpectation = 4.0f;
constexpr float kWinDelay = 0.5f;
constexpr float kWinVolume = 0.2f;
constexpr float kLiftHeight = 0.5f;

}  // namespace

void Board::Awake() { Instance = this; }

void Board::OnDestroy() {
  // A board that is gone must not be reached through Instance by a later scene.
  if (Instance == this) Instance = nullptr;
}

void Board::Start() {
  Instance = this;
  _gameDifficulty = PlayerData::levelToPlay.difficulty;
  _level = PlayerData::levelToPlay.level;
  LoadLevelTubes();
  _state = BoardState::Playing;
}

namespace {
float ScreenAspect() {
  return static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(engine::Screen::height(), 1));
}
}  // namespace

bool Board::UsesWideLayout() const { return ScreenAspect() >= wideLayout.minAspect; }

// On wide screens expectWidth receives the width of the view in world units: camera size 5 at
// aspect 1.8 gives 18. A stored plan is used whatever the count, so the level's tubes and one
// extra share the same rows and size.
std::vector<engine::Vec2> Board::TubePositions(int count, float& expectWidth) const {
  const engine::Vec3 p = gameObject()->position();
  const float aspect = ScreenAspect();
  std::vector<LayoutPoint> points;
  if (UsesWideLayout()) {
    const WidePlan plan = _wideCameraSize > 0.0f ? WidePlan{_wideRows, _wideCameraSize}
                                                 : PlanWideBoard(count, aspect, wideLayout, tubeFootprint);
    points = WideTubePositions(count, plan.rows, p.x, plan.cameraSize, wideLayout, tubeFootprint);
    expectWidth = 2.0f * plan.cameraSize * aspect;
  } else {
    points = LayoutTubePositions(count, p.x, p.y, _minTubeSpacing, aspect, expectWidth);
  }
  std::vector<engine::Vec2> out;
  for (const LayoutPoint& q : points) {
    out.push_back({q.x, q.y});
  }
  return out;
}

void Board::LoadLevelTubes() {
  const std::size_t columns = _level.map ? _level.map->size() : 0;
  // Wide screens size the camera for the extra tube too, so adding it later moves
  // no tube off screen.
  if (UsesWideLayout()) {
    const WidePlan plan = PlanWideBoard(static_cast<int>(columns) + 1, ScreenAspect(), wideLayout, tubeFootprint);
    _wideRows = plan.rows;
    _wideCameraSize = plan.cameraSize;
  }
  float width = 0.0f;
  const std::vector<engine::Vec2> positions = TubePositions(static_cast<int>(columns), width);
  const std::vector<LiquidRuns> runs = _level.TubeContents();
  for (std::size_t i = 0; i < columns; ++i) {
    engine::GameObject* obj =
        engine::Instantiate(_tubeTemplate, {positions[i].x, positions[i].y, 0.0f}, engine::Quat::Identity());
    if (holders) obj->SetParent(holders, true);
    auto* tube = obj->GetComponent<Tube>();
    if (!tube) throw std::runtime_error("the tube template carries no tube");
    tube->Init(runs[i]);
    _tubes.push_back(tube);
  }
  if (camera && _wideCameraSize > 0.0f) {
    camera->orthographicSize = _wideCameraSize;
  } else if (camera && !cameraSizes.entries().empty()) {
    // The table's size, widened on screens too narrow for the widest row (with
    // the extra tube too); the phone shapes the table was made for never need it.
    float size = cameraSizes.SizeFor(static_cast<int>(_tubes.size()));
    const float aspect = ScreenAspect();
    const float originX = gameObject()->position().x;
    for (int count : {static_cast<int>(_tubes.size()), static_cast<int>(_tubes.size()) + 1}) {
      for (const engine::Vec2& q : TubePositions(count, width)) {
        // Half the view's width is size * aspect, so a tube 2 units from the centre with half
        // width 0.5 needs size 5 at aspect 0.5.
        size = std::max(size, (std::fabs(q.x - originX) + tubeFootprint.halfWidth) / aspect);
      }
    }
    camera->orthographicSize = size;
  }
}

void Board::Update() {
  if (_state != BoardState::Playing || PlayerData::IsPaused) return;
  if (!engine::Input::GetMouseButtonDown(0) || engine::UI::PressConsumed()) return;
  engine::Camera* cam = camera ? camera : engine::Camera::main();
  if (!cam) return;
  const engine::Vec2 mouse = engine::Input::mousePosition();
  const engine::Vec3 world = cam->ScreenToWorldPoint({mouse.x, mouse.y, 0.0f});
  engine::Collider2D* hit = engine::Physics2D::OverlapPoint({world.x, world.y});
  if (!hit) return;
  if (auto* tube = hit->gameObject()->GetComponent<Tube>()) OnTubeTapped(tube);
}

// With another tube lifted, a tap pours into an empty or matching target if the expectations below
// allow it; a full target or another colour moves the lift to the tapped tube instead. With none
// lifted, or the lifted one tapped again, the tap toggles the lift, except on an empty tube.
void Board::OnTubeTapped(Tube* target) {
  if (target->isLocked) return;
  Tube* lifted = nullptr;
  for (Tube* t : _tubes) {
    if (t->IsLifted()) {
      lifted = t;
      break;
    }
  }

  if (lifted && lifted != target) {
    LiquidLayer* liftedTop = lifted->TopLayer();
    if (!liftedTop) {  // a lifted tube always holds liquid; put it back if not
      lifted->Drop();
      return;
    }
    const std::int32_t c = liftedTop->ColorId();
    LiquidLayer* top = target->TopLayer();
    if (!top) {
      // A target without layers may already have a pour on its way. A negative pendingColorId
      // means no colour is expected; otherwise only that colour is let in.
      if (target->pendingColorId < 0 || target->pendingColorId == c) {
        StartPour(lifted, target);
      } else {
        lifted->Drop();
        target->Refuse();
      }
      target->pendingColorId = c;
    } else if (top->ColorId() == c && !target->IsFilled()) {
      // Both amounts are read before StartPour, so targetTotal records the sum as it stood at the
      // tap. Adding 2 layers to 2 records 4, and while that stands the next matching tap is
      // refused.
      const float v = liftedTop->Value();
      const float n = target->TotalAmount();
      if (target->targetTotal >= kFullExpectation) {
        lifted->Drop();
        target->Refuse();
      } else {
        StartPour(lifted, target);
      }
      target->targetTotal = v + n;
    } else {
      lifted->Drop();
      target->Lift();
      target->Refuse();
    }
    return;
  }

  if (!target->TopLayer()) return;
  if (target->IsLifted()) {
    target->Drop();
  } else {
    target->Lift();
  }
}

// Only the source is locked against taps, so the target can take another pour while this one runs.
// The counts rise before the routine starts, which makes AnyPourRunning true from the tap on. The
// completion holds an ObjectRef because the tube may be gone by the time the pour ends.
void Board::StartPour(Tube* from, Tube* to) {
  ++to->lockCount;
  ++from->lockCount;
  from->isLocked = true;
  engine::Routine pour = from->PourInto(to, [this] { CheckFinished(); });
  engine::ObjectRef<Tube> source(from);
  StartRoutine(engine::WithCompletion(std::move(pour), [source] {
    if (source) source->isLocked = false;
  }));
}

// Reverts the latest recorded pour. If only part of a run was poured, the source still has that
// colour on top and PourBackInto returns the amount; otherwise it becomes a new layer. The record
// is copied because pop_back would leave a reference dangling.
void Board::Undo() {
  if (_state != BoardState::Playing || _undoHistory.empty()) return;
  const UndoRecord record = _undoHistory.back();
  _undoHistory.pop_back();
  Tube* from = record.from;
  Tube* to = record.to;
  to->RemoveFromTop(record.amount);
  LiquidLayer* fromTop = from->TopLayer();
  if (fromTop && fromTop->ColorId() == record.colorId) {
    from->PourBackInto(from, record.colorId, record.amount);
  } else {
    from->AddLayer(record.colorId, record.amount);
  }
  if (to->TotalAmount() == 0.0f) to->Drop();
}

bool Board::AnyPourRunning() const {
  int sum = 0;
  for (const Tube* t : _tubes) sum += t->lockCount;
  return sum > 0;
}

void Board::AddTube() {
  const std::size_t columns = _level.map ? _level.map->size() : 0;
  float width = 0.0f;
  const std::vector<engine::Vec2> positions = TubePositions(static_cast<int>(columns) + 1, width);
  for (std::size_t j = 0; j < _tubes.size() && j < positions.size(); ++j) {
    _tubes[j]->PlaceAt(positions[j], kLiftHeight);
  }
  const engine::Vec2 last = positions.back();
  engine::GameObject* obj = engine::Instantiate(_tubeTemplate, {last.x, last.y, 0.0f}, engine::Quat::Identity());
  if (holders) obj->SetParent(holders, true);
  auto* tube = obj->GetComponent<Tube>();
  if (!tube) throw std::runtime_error("the tube template carries no tube");
  tube->SetLiftedPosition({last.x, last.y + kLiftHeight});
  tube->SetHomePosition({last.x, last.y, 0.0f});
  _tubes.push_back(tube);
}

// Solved means that each tube holds at most one layer and no colour is in two tubes; amounts are
// not compared. Tubes with colours 1 and 2 plus an empty one are solved; 1, 1 and 2 are not.
bool Board::IsSolved() const {
  std::map<std::int32_t, int> tubesByColour;
  for (const Tube* t : _tubes) {
    if (t->Layers().size() >= 2) return false;
  }
  for (const Tube* t : _tubes) {
    if (const LiquidLayer* bottom = t->Layers().empty() ? nullptr : t->Layers().front()) {
      ++tubesByColour[bottom->ColorId()];
    }
  }
  for (const auto& [colour, count] : tubesByColour) {
    if (count != 1) return false;
  }
  return true;
}

// A running pour may be the one that solves the board, and a solved board is recorded only after
// kWinDelay, so both count here.
bool Board::HasWinToRecord() const { return _state == BoardState::Playing && (AnyPourRunning() || IsSolved()); }

void Board::CheckFinished() {
  if (IsSolved()) Invoke([this] { HandleWin(); }, kWinDelay);
}

void Board::HandleWin() {
  // Several pours may each have scheduled this call; the state set below lets only the first
  // through.
  if (_state != BoardState::Playing) return;
  PlaySound(_winClip, kWinVolume);
  _state = BoardState::Over;
  try {
    LevelStore::RecordFinished(_gameDifficulty, _level.no);
  } catch (const std::exception& e) {
    // The player still sees their win; the store has said what went wrong.
    engine::Log::Error(std::string("level ") + std::to_string(_level.no) + " could not be recorded: " + e.what());
  }
  if (LevelFinished.HasSubscribers()) LevelFinished.Raise();
}

void Board::PlaySound(const engine::AudioClip& clip, float volume) const { PlayBoardSound(clip, volume); }

engine::Vec2 Board::TapPoint(std::size_t index) const { return _tubes.at(index)->TapPoint(); }

// Reverses the conversion in Update with the same choice of camera, so a press here maps back to
// the tube's tap point.
engine::Vec2 Board::ScreenTapPoint(std::size_t index) const {
  const engine::Vec2 w = TapPoint(index);
  const engine::Camera* cam = camera ? camera : engine::Camera::main();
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
