/*
 * Runs one tube on the board: it stacks liquid layers, moves the tube between its home and lifted
 * places, and plays the pour into another tube as a coroutine. The home and lifted positions are
 * the shared reference for the motions, and a new layout changes them even while a routine runs. A
 * pour needs a hold on both tubes beforehand; while a hold lasts, Lift and Drop do nothing, and
 * the pour gives both back at its end. The amount to pour and the recording of the move come from
 * the caller's step callbacks, while the tube animates the result.
 */
#include "game/board/Tube.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Physics2D.h"
#include "engine/core/Tween.h"
#include "engine/media/PolygonRenderer.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/Board.h"
#include "game/board/BoardSound.h"
#include "game/board/LevelSurfaces.h"
#include "game/board/LiquidLayer.h"
#include "game/common/Motion.h"
#include "game/data/PourSpeedSetting.h"
#include "game/data/SoundSetting.h"

namespace decant {
namespace {

// Beyond these x positions a tube is near the screen's edge: pours there always
// lean inwards so the tilted tube stays on screen.
constexpr double kEdgeX = 1.7;
constexpr std::int32_t kDeliverAbsAngle = 82;
constexpr float kLiftRate = 5.0f;  // lift and drop: 0.2 s
constexpr float kSoundVolume = 0.7f;

// Linear move that lands exactly on its end point.
engine::Vec3 Travel(const engine::Vec3& from, const engine::Vec3& to, float n) {
  return n >= 1.0f ? to : engine::Lerp(from, to, n);
}

}  // namespace

// ---------------------------------------------------------------- contents

void Tube::Init(const std::vector<LiquidRun>& runs) {
  // A second call would stack the runs again on top of the first ones.
  if (_initialized) return;
  for (const LiquidRun& run : runs) AddLayer(run.colorId, run.amount);
  const engine::Vec3 pos = gameObject()->position();
  _liftedPosition = {pos.x, pos.y + 0.5f};
  _homePosition = pos;
  _initialized = true;
}

void Tube::AddLayer(std::int32_t colorId, float amount) {
  // Taken before the new layer exists, so it is the top of the layers already there and becomes
  // the new layer's foot.
  const engine::Vec2 surface = LiquidTopPoint();
  engine::GameObject* obj =
      engine::Instantiate(parts.layerTemplate, parts.liquidRoot ? parts.liquidRoot : gameObject());
  auto* layer = obj->GetComponent<LiquidLayer>();
  if (!layer) {
    engine::Destroy(obj);
    throw std::runtime_error("the layer template of a tube carries no liquid layer");
  }
  // Only the first layer of an empty stack is the bottom one, so this must be read before the push
  // below.
  layer->SetIsBottom(_layers.empty());
  try {
    layer->SetColorId(colorId);
  } catch (...) {
    // An unknown colour id throws; the half-made object is destroyed first, so the stack stays as
    // it was.
    engine::Destroy(obj);
    throw;
  }
  obj->SetPosition({surface.x, surface.y, 0.0f});
  layer->SetAmount(amount);
  _layers.push_back(layer);
  if (_inFront) {  // liquid added to a lifted tube is drawn in front with it
    for (auto* r : obj->GetComponentsInChildren<engine::WorldRenderer>(false)) r->sortingLayerName = "Front";
  }
}

float Tube::TotalAmount() const {
  float sum = 0.0f;
  for (const LiquidLayer* s : _layers) sum += s->Amount();
  return sum;
}

// Merges neighbouring units of one colour into runs, then keeps the matching layers from the
// bottom up and rebuilds the rest. Units 1, 1, 2 become a run of colour 1 with amount 2 and a run
// of colour 2 with amount 1. Layer pointers held from before may be dangling afterwards.
void Tube::ShowContents(const TubeUnits& units) {
  std::vector<LiquidRun> runs;
  for (ColorId c : units) {
    if (runs.empty() || runs.back().colorId != c) runs.push_back({c, 0.0f});
    runs.back().amount += 1.0f;
  }
  std::size_t kept = 0;
  while (kept < _layers.size() && kept < runs.size() && _layers[kept]->ColorId() == runs[kept].colorId) ++kept;
  // Removed from the top down, so the kept layers stay a gapless stack from the bottom.
  while (_layers.size() > kept) {
    engine::Destroy(_layers.back()->gameObject());
    _layers.pop_back();
  }
  for (std::size_t i = 0; i < kept; ++i) _layers[i]->SetAmount(runs[i].amount);
  for (std::size_t i = kept; i < runs.size(); ++i) AddLayer(runs[i].colorId, runs[i].amount);
}

// ---------------------------------------------------------------- motions

void Tube::SetInFront(bool value) {
  // Remembered so that AddLayer can put later layers on the same sorting layer.
  _inFront = value;
  const char* layer = value ? "Front" : "Default";
  for (engine::WorldRenderer* r : gameObject()->GetComponentsInChildren<engine::WorldRenderer>(false)) {
    const bool pourPart =
        r == parts.stream || std::find(parts.splash.begin(), parts.splash.end(), r) != parts.splash.end();
    // The stream, the splash and the shadow keep their own sorting layers.
    if (!pourPart && r != parts.shadow) r->sortingLayerName = layer;
  }
}

void Tube::Lift() {
  if (_holds > 0) return;
  // Thrown before anything changes, so a refused second lift leaves the tube as it was.
  if (_lifted) throw engine::InvalidOperationError("");
  _lifted = true;
  SetInFront(true);
  ShowLiftGlow(true);
  MoveTo(_liftedPosition, kLiftRate, {}, true);
  PlaySound(parts.soundLift, kSoundVolume);
}

void Tube::Drop() {
  if (_holds > 0) return;
  _lifted = false;
  SetInFront(false);
  ShowLiftGlow(false);
  MoveTo({_homePosition.x, _homePosition.y}, kLiftRate, {}, true);
  PlaySound(parts.soundDrop, kSoundVolume);
}

void Tube::MoveTo(engine::Vec2 point, float speed, std::function<void()> onFinished, bool easeOut) {
  // Two own moves at once would both write the position each frame, so the earlier one is stopped
  // first.
  if (_ownMove) StopRoutine(_ownMove);
  // An ordinary move ends the state of a glide, including its lowered drawing order.
  _gliding = false;
  SetBehind(false);
  _ownMove = StartRoutine(engine::WithCompletion(MoveToRoutine(point, speed, easeOut), std::move(onFinished)));
}

void Tube::ShowLiftGlow(bool on) {
  if (parts.liftGlow) parts.liftGlow->SetActive(on);
}

void Tube::Refuse() {
  if (_shake && IsRoutineRunning(_shake)) {
    StopRoutine(_shake);
    // Put back only if the tube still stands where the shake last drew it; otherwise another
    // motion has placed it since, and the old rest point would undo that.
    if (gameObject()->position() == _shakeShown) gameObject()->SetPosition(_shakeRest);
  }
  _shake = StartRoutine(ShakeRoutine());
  PlaySound(parts.soundRefuse, kSoundVolume);
}

bool Tube::IsShaking() const {
  return _shake && IsRoutineRunning(_shake);
}

engine::Routine Tube::ShakeRoutine() {
  engine::GameObject* self = gameObject();
  _shakeRest = self->position();
  _shakeShown = _shakeRest;
  // The tween takes a rate, so a shake time of 0.25 s becomes 4 per second.
  co_await engine::Tween(0.0f, 1.0f, 1.0f / parts.shakeTime, [this, self](float n) {
    const engine::Vec3 now = self->position();
    // The shake only adds a sideways offset to a moving rest point. If it drew the tube at x = 1.1
    // and a lift has since written x = 1.0 with a new height, that point becomes the rest and the
    // next offset starts from there.
    if (now != _shakeShown) _shakeRest = now;  // moved by a lift, drop or pour meanwhile
    _shakeShown = _shakeRest + engine::Vec3{ShakeOffset(n, parts.shakeAmplitude, parts.shakeCycles), 0.0f, 0.0f};
    self->SetPosition(_shakeShown);
  });
}

void Tube::PlaceAt(engine::Vec2 slot, float liftHeight) {
  // A running move holds a fixed copy of its destination and would carry the tube back to the old
  // slot.
  OnMoveFinished();
  _gliding = false;
  SetBehind(false);
  _liftedPosition = {slot.x, slot.y + liftHeight};
  _homePosition = {slot.x, slot.y, 0.0f};
  // A lifted tube stays lifted: it stands over its new slot, still glowing.
  gameObject()->SetPosition(_lifted ? engine::Vec3{_liftedPosition.x, _liftedPosition.y, 0.0f} : _homePosition);
}

// Moves the tube to a new slot over the given seconds, which must be above zero because the rate
// is their inverse. The new sites are stored at once, so a lift, drop or pour started meanwhile
// already uses them.
void Tube::GlideTo(engine::Vec2 slot, float liftHeight, float seconds, bool behind) {
  _liftedPosition = {slot.x, slot.y + liftHeight};
  _homePosition = {slot.x, slot.y, 0.0f};
  MoveTo(
      _lifted ? _liftedPosition : slot, 1.0f / seconds, [this] { SetBehind(false); }, true);
  // Set after MoveTo, which clears both the glide flag and the lowered drawing order.
  _gliding = true;
  SetBehind(behind);
}

void Tube::SetBehind(bool value) {
  // The shift below is relative, so applying the same state twice would add up and the orders
  // would never return to their first values.
  if (value == _behind) return;
  _behind = value;
  const int shift = value ? -parts.behindOrders : parts.behindOrders;
  for (engine::WorldRenderer* r : gameObject()->GetComponentsInChildren<engine::WorldRenderer>(true)) {
    if (r != parts.shadow) r->sortingOrder += shift;
  }
  // The level surfaces lay their polygons out again at their own orders.
  if (auto* levels = GetComponent<LevelSurfaces>()) {
    levels->parts.sortingOrder += shift;
    levels->parts.symbolOrder += shift;
  }
  engine::Engine::MarkChanged();
}

// The point on the table under the tube. During a glide it follows the tube with the lift height
// taken off: a lifted tube at y = -0.5 with a lift of 0.5 gives -1. At other times the height is
// that of the home slot, so a lift or a drop does not move it.
engine::Vec2 Tube::TablePoint() const {
  const engine::Vec3 at = gameObject()->position();
  if (_gliding && IsOwnMoveRunning()) return {at.x, at.y - (_lifted ? _liftedPosition.y - _homePosition.y : 0.0f)};
  return {at.x, _homePosition.y};
}

bool Tube::IsOwnMoveRunning() const {
  return _ownMove && IsRoutineRunning(_ownMove);
}

void Tube::OnMoveFinished() {
  if (_ownMove) StopRoutine(_ownMove);
}

engine::Routine Tube::MoveToRoutine(engine::Vec2 toPoint, float speed, bool easeOut) {
  engine::GameObject* self = gameObject();
  // The start is read when the routine first runs, so a move that replaces another begins where
  // that one left the tube.
  const engine::Vec3 start = self->position();
  const engine::Vec3 destination{toPoint.x, toPoint.y, 0.0f};
  co_await engine::Tween(0.0f, 1.0f, speed, [self, start, destination, easeOut](float n) {
    self->SetPosition(Travel(start, destination, easeOut ? EaseOutCubic(n) : n));
  });
}

// Turns a speed into a tween rate: 2.5 units at speed 5 give 2 per second, so half a second. A
// zero or NaN distance gives infinity instead of a division by zero.
float Tube::MoveRateFor(float distance, float speed) {
  if (!(distance > 0.0f)) return std::numeric_limits<float>::infinity();
  return speed / distance;
}

// The tube normally stays on its own side of the target, except when both are past the same edge:
// from 2.0 to 1.8 it goes to the left, from -2.0 to -1.8 to the right. Equal positions count as
// left unless both are past the left edge.
bool Tube::ApproachesFromRight(float sx, float tx) {
  const double s = sx;
  const double t = tx;
  if (s > t) return !(s > kEdgeX && t > kEdgeX);
  return s < -kEdgeX && t < -kEdgeX;
}

// The mirror of the approach rule, meant for the position beside the target: a tube to the left of
// it uses the right lip. Past the edges the choice flips, so sx = -2.0 with tx = -1.8 gives the
// left lip.
bool Tube::PoursFromRightLip(float sx, float tx) {
  const double s = sx;
  const double t = tx;
  if (t > s) return !(s < -kEdgeX && t < -kEdgeX);
  return s > kEdgeX && t > kEdgeX;
}

// The approach and the return follow their end points while they run: a board
// laid out again mid-pour (the screen changed shape) moves the target and the
// tube's home, and the tube keeps heading for where they are now.
engine::Routine Tube::FollowRoutine(std::function<engine::Vec3()> from, std::function<engine::Vec3()> to, float rate) {
  engine::GameObject* self = gameObject();
  return engine::Tween(0.0f, 1.0f, rate, [self, from, to](float n) {
    engine::Vec3 p = Travel(from(), to(), n);
    p.z = 0.0f;
    self->SetPosition(p);
  });
}

engine::Routine Tube::MoveBesideTarget(Tube* target, PourTimeline pace) {
  engine::GameObject* self = gameObject();
  engine::GameObject* targetObject = target->gameObject();
  const float sx = self->position().x;
  const float tx = targetObject->position().x;
  const float ox = std::fabs(parts.pourOffset.x);
  const engine::Vec3 beside{ApproachesFromRight(sx, tx) ? ox : -ox, parts.pourOffset.y, 0.0f};
  const engine::Vec3 destination = targetObject->TransformPoint(beside);
  const float distance = (self->position() - destination).Length();
  // The floor on the rate caps the time of a long trip: at a minimum rate of 2 no approach takes
  // more than half a second.
  const float rate = std::max(MoveRateFor(distance, pace.travelSpeed), pace.minTravelRate);
  // A lift or drop still under way would fight the approach over the position.
  OnMoveFinished();
  // Kept relative to home, so when a new layout moves the home slot the starting end of the path
  // moves with it.
  const engine::Vec3 start = self->position() - _homePosition;
  co_await FollowRoutine([this, start] { return _homePosition + start; },
                         [targetObject, beside] { return targetObject->TransformPoint(beside); }, rate);
}

engine::Routine Tube::ReturnHome(Tube* target, PourTimeline pace) {
  OnMoveFinished();
  const float distance = (gameObject()->position() - _homePosition).Length();
  engine::GameObject* targetObject = target->gameObject();
  // The way back starts at the target, so this end is kept relative to the target and the far end
  // is read from the home position.
  const engine::Vec3 start = gameObject()->position() - targetObject->position();
  co_await FollowRoutine([targetObject, start] { return targetObject->position() + start; },
                         [this] { return _homePosition; },
                         std::max(MoveRateFor(distance, pace.travelSpeed), pace.minTravelRate));
}

void Tube::PlaySound(const engine::AudioClip& clip, float volume) const {
  PlayBoardSound(clip, volume);
}

// Adds up the layer heights in the tube's local units and transforms the sum, so the tube's scale
// and tilt are included.
engine::Vec2 Tube::LiquidTopPoint() const {
  float h = 0.0f;
  for (const LiquidLayer* s : _layers) h += s->Scale();
  const engine::Vec3 p = gameObject()->TransformPoint({0.0f, h, 0.0f});
  return {p.x, p.y};
}

engine::Vec2 Tube::TapPoint() const {
  if (const auto* box = GetComponent<engine::BoxCollider2D>()) {
    const engine::Vec3 p = gameObject()->TransformPoint({box->offset.x, box->offset.y, 0.0f});
    return {p.x, p.y};
  }
  const engine::Vec3 p = gameObject()->position();
  return {p.x, p.y};
}

// ---------------------------------------------------------------- pour

void Tube::ReleasePour(Tube* target) {
  if (target->_holds > 0) --target->_holds;
  if (_holds > 0) --_holds;
}

// How far sideways from the lip a tube reaches when fully tilted. The four corners are taken
// relative to the lip, scaled and turned by 82 degrees, and the largest horizontal distance wins.
// With the lip at (0.5, 2), half width 0.5, bottom 0, top 2 and scale 1, the far bottom corner
// (-1, -2) lands about 2.12 to the side.
float LeanReach(float lipX, float lipY, float halfWidth, float bottom, float top, float scale) {
  const engine::Quat lean = engine::Quat::FromAngleZ(-static_cast<float>(kDeliverAbsAngle));
  float reach = 0.0f;
  for (float x : {-halfWidth, halfWidth}) {
    for (float y : {bottom, top}) {
      const engine::Vec3 v = lean.Rotate({(x - std::fabs(lipX)) * scale, (y - lipY) * scale, 0.0f});
      reach = std::max(reach, std::fabs(v.x));
    }
  }
  return reach;
}

// Finds the tilted position that puts the chosen lip on a point 5 local units up the target's
// axis. The vector from lip to pivot is turned by the tilt and added to that point. For a right
// lip at (0.5, 2) from the pivot, (-0.5, -2) turns to about (-2.05, 0.22), so the pivot ends up
// left of and slightly above the point. The tube must be upright when this is called, as the lip
// offset is read from its current pose.
Tube::PourPose Tube::LeanFrom(engine::Vec3 beside, const Tube* target) const {
  const engine::GameObject* targetObject = target->gameObject();
  const engine::Vec3 deliverTopPosition = targetObject->TransformPoint({0.0f, 5.0f, 0.0f});
  const bool rightLip = PoursFromRightLip(beside.x, targetObject->position().x);
  const engine::GameObject* sidePoint = rightLip ? parts.rightLip : parts.leftLip;
  const float angle = static_cast<float>(rightLip ? -kDeliverAbsAngle : kDeliverAbsAngle);
  // The lip's place with the tube upright at `beside`.
  const engine::Vec3 lip = sidePoint ? beside + (sidePoint->position() - gameObject()->position()) : beside;
  return {deliverTopPosition + engine::Quat::FromAngleZ(angle).Rotate(beside - lip), angle};
}

// Works out the pour pose without moving anything. It starts from the home position, so the answer
// is the same whether the tube is lifted or not.
Tube::PourPose Tube::PourPoseInto(const Tube* target) const {
  const engine::GameObject* targetObject = target->gameObject();
  const float ox = std::fabs(parts.pourOffset.x);
  const bool fromRight = ApproachesFromRight(_homePosition.x, targetObject->position().x);
  const engine::Vec3 beside = targetObject->TransformPoint({fromRight ? ox : -ox, parts.pourOffset.y, 0.0f});
  return LeanFrom({beside.x, beside.y, 0.0f}, target);
}

// The stream hangs upright from the lip down to the target's surface; the
// splash sits where it lands.
void Tube::ShowStream(const engine::GameObject* lip, const Tube* target, float n, float flowRate) {
  const engine::Vec3 from = lip->position();
  // The drawn surface is preferred over the sum of layer heights, so the stream ends on the liquid
  // as shown.
  auto* levels = target->GetComponent<LevelSurfaces>();
  const float surfaceY = levels ? levels->SurfaceHeight() : target->LiquidTopPoint().y;
  const StreamSpan span = StreamAt(n, from.y, surfaceY, parts.streamLook);
  if (parts.stream) {
    engine::GameObject* stream = parts.stream->gameObject();
    stream->SetActive(span.Length() > 0.0f);
    // Placed at its upper end and stretched by its length, which relies on a stream sprite one
    // unit long with its pivot at the top.
    stream->SetPosition({from.x, span.top, from.z});
    stream->SetRotation(engine::Quat::Identity());
    engine::Vec3 s = stream->localScale();
    s.x = span.width;
    s.y = span.Length();
    stream->SetLocalScale(s);
  }
  if (parts.splash.empty()) return;
  // The splash starts when the first liquid lands and lasts while the stream does.
  const float landed = n >= parts.streamLook.fall ? (n - parts.streamLook.fall) / flowRate : -1.0f;
  // Before landing, the time is -1 and SplashAt returns no shapes. Afterwards progress is divided
  // by the flow rate to get seconds: n = 0.66 with a fall of 0.16 and a rate of 2 gives 0.25 s.
  const float strength = span.Length() > 0.0f ? span.width : 0.0f;
  const std::vector<std::vector<engine::Vec2>> shapes = SplashAt(landed, strength, parts.splashLook);
  engine::GameObject* holder = parts.splash.front()->gameObject();
  holder->SetPosition({from.x, surfaceY, from.z});
  holder->SetRotation(engine::Quat::Identity());
  // The outlines are in world units, so they are divided by the holder's scale to keep their size
  // on a scaled board.
  const float scale = holder->lossyScale().x;
  for (std::size_t i = 0; i < parts.splash.size(); ++i) {
    std::vector<engine::Vec2> points;
    if (i < shapes.size() && scale != 0.0f) {
      for (const engine::Vec2& q : shapes[i]) points.push_back({q.x / scale, q.y / scale});
    }
    // Parts without a shape get an empty outline, which clears what the previous frame drew.
    parts.splash[i]->SetPoints(std::move(points));
  }
}

void Tube::HideStream() {
  if (parts.stream) parts.stream->gameObject()->SetActive(false);
  for (engine::PolygonRenderer* part : parts.splash) part->SetPoints({});
}

engine::Routine Tube::PourInto(Tube* target, PourSteps steps) {
  // Stage 0: the tube is no longer the selected one. The pour keeps the pace
  // set when it starts.
  _lifted = false;
  ShowLiftGlow(false);
  engine::GameObject* self = gameObject();
  engine::GameObject* targetObject = target->gameObject();
  if (!TopLayer()) {
    // Nothing to pour: give back the two holds the board took for this pour.
    ReleasePour(target);
    co_return;
  }
  // Copied once, so changing the speed setting during a pour affects only later pours.
  const PourTimeline pace = PourSpeedSetting::Quick() ? parts.quickPace : parts.normalPace;
  co_await MoveBesideTarget(target, pace);

  // Stage 1: lean over the target with the chosen lip on its mouth.
  const bool rightLip = PoursFromRightLip(self->position().x, targetObject->position().x);
  engine::GameObject* sidePoint = rightLip ? parts.rightLip : parts.leftLip;
  const PourPose pose = LeanFrom(self->position(), target);
  const engine::Quat targetHolderRotation = engine::Quat::FromAngleZ(pose.angle);
  const engine::Vec3 targetHolderPoint = pose.position;
  const engine::Vec3 startPoint = self->position();
  const engine::Quat startRotation = self->rotation();
  LiquidLayer* thisLiquid = TopLayer();

  // Leaning and straightening keep to the target, wherever the board puts it.
  const engine::Vec3 targetStart = targetObject->position();
  auto lean = [self, targetObject, targetStart](engine::Vec3 from, engine::Vec3 to, engine::Quat fromRot,
                                                engine::Quat toRot) {
    // Captures by value: the points and rotations are parameters of the outer call and are gone
    // once it returns, while the tween keeps using this function.
    return [=](float n) {
      // Adds however far the target has moved since the lean began, so the lip stays on its mouth
      // after a new layout.
      self->SetPosition(Travel(from, to, n) + (targetObject->position() - targetStart));
      self->SetRotation(engine::Nlerp(fromRot, toRot, n));
    };
  };
  co_await engine::Tween(0.0f, 1.0f, pace.tiltRate,
                         lean(startPoint, targetHolderPoint, startRotation, targetHolderRotation));

  // Stage 2: let the liquid flow. The board says how much: the room counts what
  // other pours still bring, and a target whose top turned another colour
  // meanwhile takes nothing.
  const float thisLiquidStartAmount = thisLiquid->Amount();
  const std::int32_t colorId = thisLiquid->ColorId();
  // Asked only now, after the approach and the lean, since other pours may have changed the target
  // meanwhile. Without the callback nothing flows.
  const float transferAmount = steps.beginFlow ? static_cast<float>(steps.beginFlow()) : 0.0f;
  const bool flows = transferAmount > 0.0f;
  const bool showStream = flows && sidePoint != nullptr;
  LiquidLayer* targetLiquid = nullptr;
  InflowLedger::FlowId flow = 0;
  if (flows) {
    // An empty target gets a layer of amount zero, so there is one for the flow to fill.
    if (!target->TopLayer()) target->AddLayer(colorId, 0.0f);
    targetLiquid = target->TopLayer();
    flow = target->_inflow.Begin(targetLiquid->Amount(), transferAmount);

    if (showStream) {
      // The stream and its splash take the liquid's own colour.
      const engine::Color liquid = thisLiquid->Body() ? thisLiquid->Body()->color : engine::Color::White();
      if (parts.stream) parts.stream->color = liquid;
      const engine::Color foam = engine::Lerp(liquid, parts.splashTint, parts.splashTint.a);
      for (engine::PolygonRenderer* part : parts.splash) part->color = {foam.r, foam.g, foam.b, liquid.a};
      ShowStream(sidePoint, target, 0.0f, pace.flowRate);
    }
    if (parts.audioSource) {
      parts.audioSource->clip = parts.soundPour;
      if (SoundSetting::SoundOn()) {
        parts.audioSource->Play();
        // Louder for bigger pours: 2 units play at 0.4.
        parts.audioSource->volume = transferAmount / 5.0f;
      }
    }
  }
  // A pour stopped half-way (the scene ends) keeps what it has delivered so far.
  struct FlowGuard {
    engine::ObjectRef<Tube> tube;
    InflowLedger::FlowId id;
    bool open;
    // Runs when the coroutine is destroyed while suspended. The reference is tested first because
    // the target may already be gone.
    ~FlowGuard() {
      if (open && tube) tube->_inflow.Abandon(id);
    }
  } guard{target, flow, flows};

  // Capturing by reference works here because the locals live in the coroutine frame, which waits
  // for the tween. A pour with nothing to move still spends the flow time.
  co_await engine::Tween(0.0f, 1.0f, pace.flowRate, [&](float n) {
    if (!flows) return;
    // Computed from the starting amount each time, so no error builds up: 3 units with 2 to pour
    // show 2 halfway.
    thisLiquid->SetAmount(engine::Lerp(thisLiquidStartAmount, thisLiquidStartAmount - transferAmount, n));
    // Taken from the target's ledger and not from a blend of its own, because other pours may be
    // filling the same layer.
    targetLiquid->SetAmount(target->_inflow.Advance(flow, n));
    if (showStream) ShowStream(sidePoint, target, n, pace.flowRate);
  });

  // Stage 3: the liquid has moved: both tubes show what the board holds, the
  // board records the move and runs its win test; then straighten up. The
  // target's liquid settles with a sway away from the pouring tube.
  if (parts.audioSource) parts.audioSource->Stop();
  HideStream();
  if (flows) {
    // Closed before End, so the guard does not abandon a flow that has finished.
    guard.open = false;
    targetLiquid->SetAmount(target->_inflow.End(flow));
    if (auto* levels = target->GetComponent<LevelSurfaces>()) {
      levels->Slosh(targetObject->position().x >= self->position().x ? 1.0f : -1.0f);
    }
  }
  // Also called when nothing flowed. The layer pointers are not used past this point, since
  // refreshing the contents can destroy layers.
  if (steps.endFlow) steps.endFlow();
  co_await engine::Tween(0.0f, 1.0f, pace.tiltRate,
                         lean(targetHolderPoint, startPoint, targetHolderRotation, startRotation));

  // Stage 4: home, where the liquid runs on a little past the stop.
  const float homeward = _homePosition.x - self->position().x;
  co_await ReturnHome(target, pace);
  if (auto* levels = GetComponent<LevelSurfaces>()) levels->Slosh(homeward >= 0.0f ? 1.0f : -1.0f);

  // Stage 5: release the tubes.
  SetInFront(false);
  // The holds are lowered before the last callback, so it finds this pour's claim on both tubes
  // already given up.
  ReleasePour(target);
  if (steps.home) steps.home();
}

}  // namespace decant
