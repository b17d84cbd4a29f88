/*
 * Runs the play on one board, from building the tubes to raising the win event. Start builds the
 * tubes and opens play; after that Update finds the tube under a press and DangPressMaskOjb
 * chooses between lifting, putting back and StartPour. Each pour raises lock counts on both its
 * tubes and carries CheckFinished as a callback, which leads to gameOverFunction after a delay.
 * _facedZhuangtai gates presses, undo and the win, while the lock counts tell whether pours still
 * run.
 */
#include "game/board/LadderScriptController.h"

#include <map>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Tween.h"
#include "engine/media/UI.h"
#include "game/board/BoardSound.h"
#include "game/board/MaskScriptController.h"
#include "game/board/WaterScript.h"
#include "game/data/PlayerData.h"
#include "game/data/ResourceManager.h"
#include "game/ui/GameConsoleController.h"

namespace decant {
namespace {

// A pour into a tube that holds liquid is let in only while the last recorded
// expectation for that tube stays below this many layers.
constexpr float kFullExpectation = 4.0f;
constexpr float kWinDelay = 0.5f;
constexpr float kWinVolume = 0.2f;
// AddMaskOjb uses this one height for the tubes it moves and for the new one, so that they all
// lift alike.
constexpr float kLiftHeight = 0.5f;

}  // namespace

void LadderScriptController::Awake() { Instance = this; }

void LadderScriptController::OnDestroy() {
  // A board that is gone must not be reached through Instance by a later scene.
  if (Instance == this) Instance = nullptr;
}

void LadderScriptController::Start() {
  Instance = this;
  // The level comes from static data, which has to be filled before this component starts.
  _gameDifficulty = GameConsoleController::LoadLevels.GameDifficulty;
  _ladder = GameConsoleController::LoadLevels.Ladder;
  LoadingLadder();
  // Set last: if building the tubes throws, the state stays None and Update takes no presses.
  _facedZhuangtai = SportingZhuangtai::Playing;
}

std::vector<engine::Vec2> LadderScriptController::PositionsForMaksOjb(int count, float& expectWidth) const {
  const engine::Vec3 p = gameObject()->position();
  // Both sizes are cast before dividing, since whole-number division would turn a portrait 1080 by
  // 1920 screen into 0.
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  std::vector<engine::Vec2> out;
  for (const LayoutPoint& q : LayoutTubePositions(count, p.x, p.y, _leastXInTwoMask, aspect, expectWidth)) {
    out.push_back({q.x, q.y});
  }
  return out;
}

void LadderScriptController::LoadingLadder() {
  // A level without a map counts as zero columns and builds no tubes. Otherwise positions and runs
  // are both indexed by column, so each needs at least that many entries.
  const std::size_t columns = _ladder.map ? _ladder.map->size() : 0;
  float width = 0.0f;
  const std::vector<engine::Vec2> positions = PositionsForMaksOjb(static_cast<int>(columns), width);
  const std::vector<LiquidRuns> runs = _ladder.LiquidDataMap();
  for (std::size_t i = 0; i < columns; ++i) {
    engine::GameObject* obj =
        engine::Instantiate(_maskOjb, {positions[i].x, positions[i].y, 0.0f}, engine::Quat::Identity());
    if (holders) obj->SetParent(holders, true);
    auto* tube = obj->GetComponent<MaskScriptController>();
    if (!tube) throw std::runtime_error("the tube template carries no tube");
    tube->Init(runs[i]);
    _maskOjbs.push_back(tube);
  }
  // Without a camera or size entries the camera keeps the size it already has.
  if (C_camera && !cameraSizes.entries().empty()) C_camera->orthographicSize = cameraSizes.SizeFor(static_cast<int>(_maskOjbs.size()));
}

// Presses are dropped outside play, during a pause, and when the UI has already used them, so a
// tap on a button does not also reach a tube behind it.
void LadderScriptController::Update() {
  if (_facedZhuangtai != SportingZhuangtai::Playing || PlayerData::IsPause) return;
  if (!engine::Input::GetMouseButtonDown(0) || engine::UI::PressConsumed()) return;
  engine::Camera* cam = C_camera ? C_camera : engine::Camera::main();
  if (!cam) return;
  const engine::Vec2 mouse = engine::Input::mousePosition();
  const engine::Vec3 world = cam->ScreenToWorldPoint({mouse.x, mouse.y, 0.0f});
  engine::Collider2D* hit = engine::Physics2D::OverlapPoint({world.x, world.y});
  if (!hit) return;
  // The tube is looked up on the object that owns the collider, so the template needs its collider
  // and its tube component on the same object.
  if (auto* tube = hit->gameObject()->GetComponent<MaskScriptController>()) DangPressMaskOjb(tube);
}

// Decides what a press means from the pressed tube and the first one found lifted. With a tube of
// colour 5 lifted, pressing one topped with 5 that has room can start a pour, while pressing one
// topped with 7 puts the first back and lifts the second. A locked tube, one that is pouring out,
// ignores presses.
void LadderScriptController::DangPressMaskOjb(MaskScriptController* maskOjb) {
  if (maskOjb->isLocked) return;
  MaskScriptController* lifted = nullptr;
  for (MaskScriptController* t : _maskOjbs) {
    if (t->IsWaiting()) {
      lifted = t;
      break;
    }
  }

  if (lifted && lifted != maskOjb) {
    WaterScript* liftedTop = lifted->TopWaterMask();
    if (!liftedTop) {  // a lifted tube always holds liquid; put it back if not
      lifted->RemoveWaiting();
      return;
    }
    const std::int32_t c = liftedTop->WaterId();
    WaterScript* top = maskOjb->TopWaterMask();
    if (!top) {
      // A tube without liquid may still have a colour noted in tmpGpId. A negative value means
      // none, so any colour may enter; otherwise only the noted colour may, and the lifted tube
      // goes back.
      if (maskOjb->tmpGpId < 0 || maskOjb->tmpGpId == c) {
        StartPour(lifted, maskOjb);
      } else {
        lifted->RemoveWaiting();
      }
      maskOjb->tmpGpId = c;
    } else if (top->WaterId() == c && !maskOjb->IsFilled()) {
      const float v = liftedTop->Value();
      const float n = maskOjb->CurrentNumber();
      if (maskOjb->targetTotal >= kFullExpectation) {
        lifted->RemoveWaiting();
      } else {
        StartPour(lifted, maskOjb);
      }
      maskOjb->targetTotal = v + n;
    } else {
      lifted->RemoveWaiting();
      maskOjb->StartWaiting();
    }
    return;
  }

  // From here no other tube is lifted. An empty tube cannot be lifted, as it has nothing to pour,
  // and a second press on a lifted tube puts it back.
  if (!maskOjb->TopWaterMask()) return;
  if (maskOjb->IsWaiting()) {
    maskOjb->RemoveWaiting();
  } else {
    maskOjb->StartWaiting();
  }
}

// Locks both ends of a pour and starts its routine. Only the source gets isLocked, so the target
// can still be pressed and receive a further pour. The counts must rise before the routine starts,
// so that checkMaskOjb sees the pour from its first step.
void LadderScriptController::StartPour(MaskScriptController* from, MaskScriptController* to) {
  ++to->lockNum;
  ++from->lockNum;
  from->isLocked = true;
  engine::Routine pour = from->MoveAndMovmentMaskOjb(to, [this] { CheckFinished(); });
  // The source tube may be gone by the time the pour completes, so the completion tests this
  // reference before unlocking it.
  engine::ObjectRef<MaskScriptController> source(from);
  StartRoutine(engine::WithCompletion(std::move(pour), [source] {
    if (source) source->isLocked = false;
  }));
}

void LadderScriptController::DangPressRetractHistory() {
  if (_facedZhuangtai != SportingZhuangtai::Playing || _retractHistory.empty()) return;
  // Copied rather than referenced, because pop_back destroys the record in the list.
  const MoveHistory record = _retractHistory.back();
  _retractHistory.pop_back();
  MaskScriptController* from = record.FromMask;
  MaskScriptController* to = record.ToMask;
  to->removeTopWaterOjb(record.colorvalue);
  WaterScript* fromTop = from->TopWaterMask();
  // Returned layers join the source's top segment when the colour matches, and otherwise go on top
  // as a new one. Undoing 2 layers of colour 5 over a top of colour 7 therefore takes the
  // AddWaterOjb branch.
  if (fromTop && fromTop->WaterId() == record.colorId) {
    from->ComeBackWaterOjb(from, record.colorId, record.colorvalue);
  } else {
    from->AddWaterOjb(record.colorId, record.colorvalue);
  }
  // A target left empty is put down, since DangPressMaskOjb expects a lifted tube to hold liquid.
  if (to->CurrentNumber() == 0.0f) to->RemoveWaiting();
}

bool LadderScriptController::checkMaskOjb() const {
  int sum = 0;
  for (const MaskScriptController* t : _maskOjbs) sum += t->lockNum;
  return sum > 0;
}

void LadderScriptController::AddMaskOjb() {
  // The count comes from the level and not from _maskOjbs, so the layout is for columns + 1 tubes
  // however often this runs; call it once per board. The extra place also means positions.back()
  // has something to return.
  const std::size_t columns = _ladder.map ? _ladder.map->size() : 0;
  float width = 0.0f;
  const std::vector<engine::Vec2> positions = PositionsForMaksOjb(static_cast<int>(columns) + 1, width);
  for (std::size_t j = 0; j < _maskOjbs.size() && j < positions.size(); ++j) {
    _maskOjbs[j]->PlaceAt(positions[j], kLiftHeight);
  }
  const engine::Vec2 last = positions.back();
  engine::GameObject* obj = engine::Instantiate(_maskOjb, {last.x, last.y, 0.0f}, engine::Quat::Identity());
  if (holders) obj->SetParent(holders, true);
  auto* tube = obj->GetComponent<MaskScriptController>();
  if (!tube) throw std::runtime_error("the tube template carries no tube");
  // This tube gets no Init call, so its resting and lifted places are set here. Resting at y 0.4,
  // it would lift to 0.9.
  tube->SetWaitingSite({last.x, last.y + kLiftHeight});
  tube->SetOriginSite({last.x, last.y, 0.0f});
  _maskOjbs.push_back(tube);
}

// The board is won when no tube holds two or more segments and no colour sits in more than one
// tube. Colours 5 and 7 in a tube each win; 5, 5 and 7 do not, because 5 is counted twice.
// Fullness needs no test, as a colour found in one tube only has all its liquid there.
void LadderScriptController::CheckFinished() {
  std::map<std::int32_t, int> tubesByColour;
  for (const MaskScriptController* t : _maskOjbs) {
    if (t->WaterMasks().size() >= 2) return;
  }
  for (const MaskScriptController* t : _maskOjbs) {
    if (const WaterScript* bottom = t->WaterMasks().empty() ? nullptr : t->WaterMasks().front()) {
      ++tubesByColour[bottom->WaterId()];
    }
  }
  for (const auto& [colour, count] : tubesByColour) {
    if (count != 1) return;
  }
  // Pours that end close together can each schedule this call; the state check in gameOverFunction
  // lets only the first take effect.
  Invoke([this] { gameOverFunction(); }, kWinDelay);
}

void LadderScriptController::gameOverFunction() {
  if (_facedZhuangtai != SportingZhuangtai::Playing) return;
  PlaySound(_clip_Win, kWinVolume);
  // The state changes and the result is recorded before the event is raised, so subscribers
  // already find the level over.
  _facedZhuangtai = SportingZhuangtai::Over;
  ResourceManager::FinishLadder(_gameDifficulty, _ladder.no);
  if (LadderFinished.HasSubscribers()) LadderFinished.Raise();
}

void LadderScriptController::PlaySound(const engine::AudioClip& clip, float volume) const { PlayBoardSound(clip, volume); }

engine::Vec2 LadderScriptController::TapPoint(std::size_t index) const { return _maskOjbs.at(index)->TapPoint(); }

engine::Vec2 LadderScriptController::ScreenTapPoint(std::size_t index) const {
  const engine::Vec2 w = TapPoint(index);
  // Picks the camera the same way as Update, so the returned pixel maps back through the same
  // view. Having no camera throws here, whereas Update just ignores the press.
  const engine::Camera* cam = C_camera ? C_camera : engine::Camera::main();
  if (!cam) throw std::logic_error("the board has no camera");
  const engine::Vec3 s = cam->WorldToScreenPoint({w.x, w.y, 0.0f});
  return {s.x, s.y};
}

// The lock counts cover pours only, so each tube is also asked about moves of its own, such as
// being lifted or put back.
bool LadderScriptController::IsAtRest() const {
  if (checkMaskOjb()) return false;
  for (const MaskScriptController* t : _maskOjbs) {
    if (t->IsOwnMoveRunning()) return false;
  }
  return true;
}

}  // namespace decant
