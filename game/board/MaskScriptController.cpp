/*
 * Runs one tube on the board: it builds the stack of liquid segments, lifts and lowers the tube,
 * and carries out a pour as a coroutine. The segment list runs from bottom to top. A pour travels
 * to the target, tilts, moves the liquid, settles both amounts, straightens and goes home. Both
 * tubes must carry a lock count for it beforehand; the pour gives the counts back when it ends,
 * and a locked tube ignores lifting and lowering. Pours into one target share its inflow ledger,
 * so the free room takes liquid still on its way into account.
 */
#include "game/board/MaskScriptController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Tween.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/BoardSound.h"
#include "game/board/LadderScriptController.h"
#include "game/board/WaterScript.h"
#include "game/ui/AudioScriptForGame.h"

namespace decant {
namespace {

// Beyond these x positions a tube is near the screen's edge: pours there always
// lean inwards so the tilted tube stays on screen.
constexpr double kEdgeX = 1.7;
constexpr std::int32_t kDeliverAbsAngle = 82;
constexpr float kLiftRate = 5.0f;       // lift and drop: 0.2 s
constexpr float kMinTravelRate = 3.0f;  // approach and return: at most 1/3 s
constexpr float kTiltRate = 2.0f;       // tilt and straighten: 0.5 s
constexpr float kTransferRate = 2.5f;   // liquid flow: 0.4 s
constexpr float kEmptiedAmount = 0.05f;
constexpr float kSoundVolume = 0.7f;

// In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
float RoundLayers(float v) { return std::nearbyint(v); }  // halves go to the even neighbour

// Linear move that lands exactly on its end point.
engine::Vec3 Travel(const engine::Vec3& from, const engine::Vec3& to, float n) {
  return n >= 1.0f ? to : engine::Lerp(from, to, n);
}

}  // namespace

// ---------------------------------------------------------------- contents

void MaskScriptController::Init(const std::vector<WaterData>& liquidDatas) {
  // A second call is ignored, so the contents are not stacked twice and the home position stays
  // the first one.
  if (_initialized) return;
  for (const WaterData& run : liquidDatas) AddWaterOjb(run.groupId, run.value);
  const engine::Vec3 pos = gameObject()->position();
  _waitingSite = {pos.x, pos.y + 0.5f};
  _originSite = pos;
  _initialized = true;
}

void MaskScriptController::AddWaterOjb(std::int32_t groupId, float value) {
  // Measured before the new segment joins the list, so this is the surface of the liquid already
  // there and the new segment starts on top of it.
  const engine::Vec2 surface = HoldTopPos();
  engine::GameObject* obj = engine::Instantiate(_waterOjb, _waterMask ? _waterMask : gameObject());
  auto* segment = obj->GetComponent<WaterScript>();
  if (!segment) {
    engine::Destroy(obj);
    throw std::runtime_error("the segment template of a tube carries no liquid segment");
  }
  // The list is still without the new segment here, so the first one added is marked as the floor.
  segment->SetIsWaterFloor(_waterMasks.empty());
  try {
    segment->SetWaterId(groupId);
  } catch (...) {
    // The object already exists in the scene at this point; destroying it before passing the error
    // on leaves the tube as it was.
    engine::Destroy(obj);
    throw;
  }
  obj->SetPosition({surface.x, surface.y, 0.0f});
  segment->SetValue(value);
  _waterMasks.push_back(segment);
  if (_isFacade) {  // liquid added to a lifted tube is drawn in front with it
    for (auto* r : obj->GetComponentsInChildren<engine::SpriteRenderer>(false)) r->sortingLayerName = "Front";
  }
}

void MaskScriptController::removeTopWaterOjb(float value) {
  WaterScript* top = TopWaterMask();
  if (!top) throw engine::InvalidOperationError("cannot take liquid off an empty tube");
  top->SetValue(top->Value() - value);
  // Less than one layer left counts as gone: 2 minus 2 removes the segment, 3 minus 2 leaves one
  // layer. It leaves the list before it is destroyed, so the list holds no dead pointer.
  if (top->Value() < 1.0f) {
    _waterMasks.pop_back();
    engine::Destroy(top->gameObject());
  }
}

void MaskScriptController::ComeBackWaterOjb(MaskScriptController* maskObj, std::int32_t groupId, float value) {
  // This works on the tube passed in, not on the one it is called on. The liquid joins that tube's
  // top segment, whose colour id is overwritten with the given one.
  WaterScript* top = maskObj ? maskObj->TopWaterMask() : nullptr;
  if (!top) throw engine::InvalidOperationError("cannot pour liquid back onto an empty tube");
  top->SetWaterId(groupId);
  top->SetValue(top->Value() + value);
}

float MaskScriptController::CurrentNumber() const {
  float sum = 0.0f;
  for (const WaterScript* s : _waterMasks) sum += s->Value();
  return sum;
}

bool MaskScriptController::IsFilled() const {
  if (_waterMasks.empty()) return false;
  // Rounding first lets a tube whose amounts are slightly off still count: with a maximum of 4, a
  // sum of 3.9 is full and 3.4 is not.
  return static_cast<std::int32_t>(RoundLayers(CurrentNumber())) >= _maximumValue;
}

float MaskScriptController::ProjectedNumber() const {
  const WaterScript* top = TopWaterMask();
  if (!top || !_inflow.Active()) return CurrentNumber();
  // The top's present amount is swapped for what it will hold once the running flows are done.
  // With 1 below, a top at 1.5 and a projection of 3, the answer is 2.5 - 1.5 + 3 = 4.
  return CurrentNumber() - top->Value() + _inflow.Projected();
}

// ---------------------------------------------------------------- motions

void MaskScriptController::SetIsFacaed(bool value) {
  // Remembered so that AddWaterOjb can bring segments added later to the front as well.
  _isFacade = value;
  const char* layer = value ? "Front" : "Default";
  for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
    if (r != _waterLine) r->sortingLayerName = layer;
  }
}

void MaskScriptController::StartWaiting() {
  // The lock is tested first, so a call on a locked tube is ignored quietly, while lifting an
  // unlocked tube twice is an error.
  if (lockNum > 0) return;
  if (_isWaiting) throw engine::InvalidOperationError("");
  _isWaiting = true;
  SetIsFacaed(true);
  RunningTo(_waitingSite, kLiftRate);
  PlaySound(_soundUp, kSoundVolume);
}

void MaskScriptController::RemoveWaiting() {
  if (lockNum > 0) return;
  _isWaiting = false;
  SetIsFacaed(false);
  RunningTo({_originSite.x, _originSite.y}, kLiftRate);
  PlaySound(_soundDown, kSoundVolume);
}

void MaskScriptController::RunningTo(engine::Vec2 point, float speed, std::function<void()> onFinished) {
  // Two moves running together would both write the position, so the older one is stopped. The new
  // one starts from wherever the tube is now.
  if (_ownMove) StopRoutine(_ownMove);
  _ownMove = StartRoutine(engine::WithCompletion(RunningToEnumerator(point, speed), std::move(onFinished)));
}

void MaskScriptController::PlaceAt(engine::Vec2 slot, float liftHeight) {
  // A move still running would drag the tube out of its new slot. Both rest positions are then
  // reset, so later lifts and returns refer to this slot.
  HasStoppedMoving();
  gameObject()->SetPosition({slot.x, slot.y, 0.0f});
  _waitingSite = {slot.x, slot.y + liftHeight};
  _originSite = {slot.x, slot.y, 0.0f};
}

bool MaskScriptController::IsOwnMoveRunning() const { return _ownMove && IsRoutineRunning(_ownMove); }

void MaskScriptController::HasStoppedMoving() {
  if (_ownMove) StopRoutine(_ownMove);
}

engine::Routine MaskScriptController::RunningToEnumerator(engine::Vec2 toPoint, float speed) {
  engine::GameObject* self = gameObject();
  const engine::Vec3 start = self->position();
  const engine::Vec3 destination{toPoint.x, toPoint.y, 0.0f};
  co_await engine::Tween(0.0f, 1.0f, speed,
                         [self, start, destination](float n) { self->SetPosition(Travel(start, destination, n)); });
}

float MaskScriptController::SpeedAndDistance(float distance) {
  // Written as a negated test so that a distance that is not a number ends here too, and no
  // division by zero takes place.
  if (!(distance > 0.0f)) return std::numeric_limits<float>::infinity();
  // The rate is moves per second at 5 units a second: distance 1 gives 5, or 0.2 s. Distance 2
  // gives 2.5, which the callers raise to kMinTravelRate.
  return 5.0f / distance;
}

bool MaskScriptController::ApproachesFromRight(float sx, float tx) {
  const double s = sx;
  const double t = tx;
  // The tube normally comes from the side it stands on. If both are past the same edge it comes
  // from the inner side: 2.0 to 1.8 approaches from the left, -2.0 to -1.8 from the right.
  if (s > t) return !(s > kEdgeX && t > kEdgeX);
  return s < -kEdgeX && t < -kEdgeX;
}

bool MaskScriptController::PoursFromRightLip(float sx, float tx) {
  const double s = sx;
  const double t = tx;
  // The mirror of the approach rule: a tube standing left of its target leans over its right lip,
  // unless both are past the left edge.
  if (t > s) return !(s < -kEdgeX && t < -kEdgeX);
  return s > kEdgeX && t > kEdgeX;
}

engine::Routine MaskScriptController::MoveToMaskOjbForMovment(MaskScriptController* maskOjb) {
  engine::GameObject* self = gameObject();
  const float sx = self->position().x;
  const float tx = maskOjb->gameObject()->position().x;
  const float ox = std::fabs(_movmentOffset.x);
  // The offset is in the target's frame, and its sign is chosen here, so the sign of the stored x
  // does not matter.
  const engine::Vec3 destination =
      maskOjb->gameObject()->TransformPoint({ApproachesFromRight(sx, tx) ? ox : -ox, _movmentOffset.y, 0.0f});
  const float distance = (self->position() - destination).Length();
  const float rate = std::max(SpeedAndDistance(distance), kMinTravelRate);
  // A lift or drop still under way would fight this move over the position. The travel is awaited
  // directly and is not stored as _ownMove.
  HasStoppedMoving();
  co_await RunningToEnumerator({destination.x, destination.y}, rate);
}

engine::Routine MaskScriptController::BackToOriginSite() {
  HasStoppedMoving();
  const float distance = (gameObject()->position() - _originSite).Length();
  co_await RunningToEnumerator({_originSite.x, _originSite.y}, std::max(SpeedAndDistance(distance), kMinTravelRate));
}

void MaskScriptController::PlaySound(const engine::AudioClip& clip, float volume) const { PlayBoardSound(clip, volume); }

engine::Vec2 MaskScriptController::HoldTopPos() const {
  float h = 0.0f;
  for (const WaterScript* s : _waterMasks) h += s->Scale();
  // The heights add up in the tube's own frame, so the point follows the tube when it is moved or
  // turned.
  const engine::Vec3 p = gameObject()->TransformPoint({0.0f, h, 0.0f});
  return {p.x, p.y};
}

engine::Vec2 MaskScriptController::TapPoint() const {
  if (const auto* box = GetComponent<engine::BoxCollider2D>()) {
    const engine::Vec3 p = gameObject()->TransformPoint({box->offset.x, box->offset.y, 0.0f});
    return {p.x, p.y};
  }
  const engine::Vec3 p = gameObject()->position();
  return {p.x, p.y};
}

// ---------------------------------------------------------------- pour

void MaskScriptController::ReleasePour(MaskScriptController* maskOjb) {
  // Both ways out of a pour come through here. The tests keep a count from dropping below zero.
  if (maskOjb->lockNum > 0) --maskOjb->lockNum;
  if (lockNum > 0) --lockNum;
}

engine::Routine MaskScriptController::MoveAndMovmentMaskOjb(MaskScriptController* maskOjb,
                                                            std::function<void()> onLiquidTransferComplete) {
  // Stage 0: the tube is no longer the selected one.
  _isWaiting = false;
  engine::GameObject* self = gameObject();
  engine::GameObject* target = maskOjb->gameObject();
  const engine::Vec3 deliverTopPosition = target->TransformPoint({0.0f, 5.0f, 0.0f});

  WaterScript* ownTop = TopWaterMask();
  WaterScript* targetTop = maskOjb->TopWaterMask();
  if (maskOjb->IsFilled() || !ownTop || (targetTop && targetTop->WaterId() != ownTop->WaterId())) {
    // Nothing to pour: give back the two lock counts the board took for this pour.
    ReleasePour(maskOjb);
    co_return;
  }
  co_await MoveToMaskOjbForMovment(maskOjb);

  // Stage 1: lean over the target with the chosen lip on its mouth.
  const bool rightLip = PoursFromRightLip(self->position().x, target->position().x);
  engine::GameObject* sidePoint = rightLip ? _rightLinePoint : _leftLinePoint;
  const float angle = static_cast<float>(rightLip ? -kDeliverAbsAngle : kDeliverAbsAngle);
  const engine::Quat targetHolderRotation = engine::Quat::FromAngleZ(angle);
  const engine::Vec3 lipPosition = sidePoint ? sidePoint->position() : self->position();
  // The tube turns about its own origin. Rotating the offset from lip to origin and adding it to
  // the point above the target shows where the origin must go for the lip to end up on that point.
  const engine::Vec3 targetHolderPoint =
      deliverTopPosition + targetHolderRotation.Rotate(self->position() - lipPosition);
  const engine::Vec3 startPoint = self->position();
  const engine::Quat startRotation = self->rotation();
  WaterScript* thisLiquid = TopWaterMask();

  auto lean = [self](engine::Vec3 from, engine::Vec3 to, engine::Quat fromRot, engine::Quat toRot) {
    // The step copies its end points, because the parameters of lean no longer exist when the
    // tween calls it.
    return [=](float n) {
      self->SetPosition(Travel(from, to, n));
      self->SetRotation(engine::Nlerp(fromRot, toRot, n));
    };
  };
  co_await engine::Tween(0.0f, 1.0f, kTiltRate, lean(startPoint, targetHolderPoint, startRotation, targetHolderRotation));

  // Stage 2: let the liquid flow. The room counts what other pours still bring,
  // and a target whose top turned another colour meanwhile takes nothing.
  const float thisLiquidStartValue = thisLiquid->Value();
  const std::int32_t colorId = thisLiquid->WaterId();
  WaterScript* currentTop = maskOjb->TopWaterMask();
  float transferValue = 0.0f;
  if (!currentTop || currentTop->WaterId() == colorId) {
    // With a maximum of 4, 3 projected and 2 in the own top segment, the room is 1: one layer
    // flows and one stays. No room gives 0, and the tube then tilts and straightens without moving
    // liquid.
    const float room = static_cast<float>(maskOjb->_maximumValue) - maskOjb->ProjectedNumber();
    transferValue = std::clamp(room, 0.0f, thisLiquidStartValue);
  }
  const bool flows = transferValue > 0.0f;
  WaterScript* targetLiquid = nullptr;
  InflowLedger::FlowId flow = 0;
  if (flows) {
    // An empty target first gets a segment of amount zero, so the flow has something to fill. The
    // top is read again afterwards because of this.
    if (!currentTop) maskOjb->AddWaterOjb(colorId, 0.0f);
    targetLiquid = maskOjb->TopWaterMask();
    flow = maskOjb->_inflow.Begin(targetLiquid->Value(), transferValue);

    if (_waterLine && sidePoint) {
      // The stream hangs from the lip where it is now, over the target's mouth.
      const engine::Vec3 lip = sidePoint->position();
      engine::GameObject* stream = _waterLine->gameObject();
      stream->SetPosition(lip);
      stream->SetActive(true);
      engine::Vec3 s = stream->localScale();
      // The stretch runs from the lip down to 0.2 above the target's origin.
      s.y = lip.y - target->position().y - 0.2f;
      stream->SetLocalScale(s);
      _waterLine->color = thisLiquid->WaterRender() ? thisLiquid->WaterRender()->color : engine::Color::White();
      // The tube leans, but the stream has to fall straight down.
      stream->SetRotation(engine::Quat::Identity());
    }
    if (_audioSource) {
      _audioSource->clip = _soundMovment;
      if (AudioScriptForGame::IsAudioMute()) {
        _audioSource->Play();
        _audioSource->volume = transferValue / 5.0f;
      }
    }
  }
  // A pour stopped half-way (the scene ends) keeps what it has delivered so far.
  struct FlowGuard {
    engine::ObjectRef<MaskScriptController> tube;
    InflowLedger::FlowId id;
    bool open;
    // This also runs when the coroutine is destroyed while suspended in the tween below. The
    // target may be gone by then, so the reference is tested first.
    ~FlowGuard() {
      if (open && tube) tube->_inflow.Abandon(id);
    }
  } guard{maskOjb, flow, flows};

  // The captured references stay valid because these locals live in the coroutine's frame while it
  // waits. The source's amount is a plain blend, but the target's comes from the ledger, since
  // other pours may be filling the same segment.
  co_await engine::Tween(0.0f, 1.0f, kTransferRate, [&](float n) {
    if (!flows) return;
    thisLiquid->SetValue(engine::Lerp(thisLiquidStartValue, thisLiquidStartValue - transferValue, n));
    targetLiquid->SetValue(maskOjb->_inflow.Advance(flow, n));
  });

  // Stage 3: settle the amounts, record the move, run the win test, straighten up.
  if (flows) {
    // A remainder of up to 0.05 counts as empty and the segment goes; otherwise the amount snaps
    // to a whole number, such as 1.98 to 2.
    if (thisLiquid->Value() <= kEmptiedAmount) {
      std::erase(_waterMasks, thisLiquid);
      engine::Destroy(thisLiquid->gameObject());
    } else {
      thisLiquid->SetValue(RoundLayers(thisLiquid->Value()));
    }
  }
  if (_audioSource) _audioSource->Stop();
  if (_waterLine) _waterLine->gameObject()->SetActive(false);
  if (flows) {
    // The flow ends normally from here on, so the guard must not abandon it as well.
    guard.open = false;
    const float settled = maskOjb->_inflow.End(flow);
    // While another pour still feeds this tube the amount stays unrounded, since it is part-way
    // through that flow. The last flow to end rounds it.
    targetLiquid->SetValue(maskOjb->_inflow.Active() ? settled : RoundLayers(settled));
    LadderScriptController* board = LadderScriptController::Instance;
    if (board && engine::IsAlive(board)) {
      board->_retractHistory.push_back(MoveHistory{this, maskOjb, colorId, transferValue});
    }
  }
  // Called after the amounts are settled and the move is recorded, so the callback sees the
  // finished state. It runs even if nothing flowed, and before the tube straightens.
  if (onLiquidTransferComplete) onLiquidTransferComplete();
  co_await engine::Tween(0.0f, 1.0f, kTiltRate, lean(targetHolderPoint, startPoint, targetHolderRotation, startRotation));

  // Stage 4: home.
  co_await BackToOriginSite();

  // Stage 5: release the tubes.
  SetIsFacaed(false);
  // The locks are given back after the journey home, so until then neither tube can be lifted or
  // lowered.
  ReleasePour(maskOjb);
  maskOjb->tmpGpId = -1;
  maskOjb->targetTotal = 0.0f;
}

}  // namespace decant
