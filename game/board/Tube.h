#pragma once
// One tube on the board: the liquid layers that show what the board model says
// it holds, its lift / drop / travel motions, and the animated pour of its top
// run into another tube (the board says how much flows).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/media/Audio.h"
#include "game/board/BoardTuning.h"
#include "game/board/InflowLedger.h"
#include "game/board/PourStream.h"
#include "game/data/Level.h"
#include "game/model/BoardState.h"

namespace engine {
class GameObject;
class PolygonRenderer;
class SpriteRenderer;
}  // namespace engine

namespace decant {

class LiquidLayer;

// The scene data of the tube template, filled by the scene builder.
struct TubeParts {
  std::int32_t capacity = 4;
  engine::Prefab layerTemplate;              // layer template
  engine::GameObject* liquidRoot = nullptr;  // the layers live under this node
  engine::GameObject* leftLip = nullptr;
  engine::GameObject* rightLip = nullptr;
  engine::Vec2 pourOffset{};
  engine::SpriteRenderer* stream = nullptr;  // pour stream: 1 unit long, pivot at its top
  StreamLook streamLook;
  // The splash where the stream lands: a ripple and its drops, on an object of
  // the tube's own scale; drawn in the liquid's colour with `splashTint` over it.
  std::vector<engine::PolygonRenderer*> splash;
  engine::Color splashTint{1.0f, 1.0f, 1.0f, 0.44f};
  SplashLook splashLook;
  PourTimeline normalPace;
  PourTimeline quickPace{12.0f, 6.5f, 5.0f, 3.4f};
  engine::AudioSource* audioSource = nullptr;
  engine::AudioClip soundLift;
  engine::AudioClip soundDrop;
  engine::AudioClip soundPour;
  engine::AudioClip soundRefuse;
  engine::GameObject* liftGlow = nullptr;  // shown while the tube is lifted
  // The soft shadow on the table: it stays there ("Default") when the tube is lifted.
  engine::SpriteRenderer* shadow = nullptr;
  // How far the drawing order of everything but the shadow drops while the tube
  // passes behind the others: below every other tube's liquid, above their glows.
  int behindOrders = 10;
  float shakeTime = 0.32f;
  float shakeAmplitude = 0.16f;
  float shakeCycles = 3.0f;
};

// How far sideways from its target's centre a tube leans when it pours: the
// farthest corner of a glass from x = -halfWidth to halfWidth and y = bottom to
// top (tube units), hung from the lip at (lipX, lipY), in world units at `scale`.
float LeanReach(float lipX, float lipY, float halfWidth, float bottom, float top, float scale);

class Tube : public engine::Component {
 public:
  TubeParts parts;

  // ---- contents ----
  // Fills an unfilled tube with the runs (bottom first) and fixes its home and
  // lifted positions from where it stands. Later calls change nothing.
  void Init(const std::vector<LiquidRun>& runs);
  void Init(const LiquidRuns& runs) { Init(runs.ToVector()); }
  void AddLayer(std::int32_t colorId, float amount);
  // Shows `units` (bottom first): the layers that already show a run keep
  // their objects and take its amount, the rest are replaced.
  void ShowContents(const TubeUnits& units);
  LiquidLayer* TopLayer() const { return _layers.empty() ? nullptr : _layers.back(); }
  const std::vector<LiquidLayer*>& Layers() const { return _layers; }
  float TotalAmount() const;
  std::int32_t Capacity() const { return parts.capacity; }
  bool Initialized() const { return _initialized; }

  // ---- holds: a pour that uses the tube holds it, so it neither lifts nor drops ----
  void Hold() { ++_holds; }
  std::int32_t HoldCount() const { return _holds; }
  // True while liquid of a running pour flows into the tube.
  bool IsReceiving() const { return _inflow.Active(); }

  // ---- motions ----
  bool IsLifted() const { return _lifted; }
  engine::Vec2 LiftedPosition() const { return _liftedPosition; }
  void SetLiftedPosition(engine::Vec2 site) { _liftedPosition = site; }
  engine::Vec3 HomePosition() const { return _homePosition; }
  void SetHomePosition(engine::Vec3 site) { _homePosition = site; }
  // The point of the table under the tube: at its home's height, or, while it
  // glides to a new place along the table, at its own (less a lifted tube's lift).
  engine::Vec2 TablePoint() const;
  bool IsInFront() const { return _inFront; }
  // Puts everything the tube draws except the pour stream on "Front" (true)
  // or "Default" (false).
  void SetInFront(bool value);

  // Lift: ignored while a pour uses the tube; throws engine::InvalidOperationError
  // on a tube that is already lifted.
  void Lift();
  // Drop back home: ignored while a pour uses the tube.
  void Drop();
  // The tube's own move to a point, replacing any own move under way; an eased
  // move starts fast and settles gently, in the same time.
  void MoveTo(engine::Vec2 point, float speed, std::function<void()> onFinished = {}, bool easeOut = false);
  // Shakes the tube side to side and plays the refusal sound: the pour the
  // player asked for is not allowed. Works alongside any move of the tube.
  void Refuse();
  bool IsShaking() const;
  // World point on the tube's axis at the top of its liquid.
  engine::Vec2 LiquidTopPoint() const;

  // Jumps to a new home slot at once (the board laid out again): stops the own
  // move under way, so it cannot carry the tube back towards its old sites. A
  // lifted tube stays lifted and stands at its new lifted site.
  void PlaceAt(engine::Vec2 slot, float liftHeight);
  // Takes a new home slot and glides there (to its lifted site, if lifted) in
  // `seconds`, as its own move, easing in to land exactly on it; `behind`: drawn
  // behind the other tubes until it lands (it crosses them to another row).
  void GlideTo(engine::Vec2 slot, float liftHeight, float seconds, bool behind = false);
  bool IsBehind() const { return _behind; }

  // What the board does at the steps of a pour.
  struct PourSteps {
    // The liquid is about to flow: the units that flow (0: nothing does).
    std::function<int()> beginFlow;
    // The liquid has moved (or, when none flowed, the pour came to the point
    // where it would have).
    std::function<void()> endFlow;
    // The source is home again and both holds are released.
    std::function<void()> home;
  };
  // The animated pour of this tube's top run into `target`; nothing happens until
  // the routine is started. The caller holds both tubes first; the routine
  // releases them when the tube is home again.
  engine::Routine PourInto(Tube* target, PourSteps steps);
  // Where the tube stands and how far it leans (degrees, counter-clockwise) at
  // the height of a pour from its home into `target`, with the tube upright
  // and unrotated now.
  struct PourPose {
    engine::Vec3 position;
    float angle = 0.0f;
  };
  PourPose PourPoseInto(const Tube* target) const;

  // ---- helpers for the board, tests and autoplay ----
  // World point to tap to hit this tube (its collider's centre).
  engine::Vec2 TapPoint() const;
  // True while the tube's own lift or drop is under way.
  bool IsOwnMoveRunning() const;

  // Approach side: true when a tube at x `sx` goes to the right of a target at `tx`.
  static bool ApproachesFromRight(float sx, float tx);
  // Lip choice after the approach: true for the right lip (and a clockwise tilt).
  static bool PoursFromRightLip(float sx, float tx);
  // Move rate for a distance: crosses it at `speed` units per second.
  static float MoveRateFor(float distance, float speed = 5.0f);

 private:
  engine::Routine MoveToRoutine(engine::Vec2 toPoint, float speed, bool easeOut = false);
  engine::Routine ShakeRoutine();
  void ShowLiftGlow(bool on);
  void SetBehind(bool value);
  void OnMoveFinished();
  // The lean over `target` for the tube standing upright at `beside`.
  PourPose LeanFrom(engine::Vec3 beside, const Tube* target) const;
  engine::Routine FollowRoutine(std::function<engine::Vec3()> from, std::function<engine::Vec3()> to, float rate);
  engine::Routine MoveBesideTarget(Tube* target, PourTimeline pace);
  engine::Routine ReturnHome(Tube* target, PourTimeline pace);
  // Lays the stream and its splash out for a flow that has run `n`.
  void ShowStream(const engine::GameObject* lip, const Tube* target, float n, float flowRate);
  void HideStream();
  void PlaySound(const engine::AudioClip& clip, float volume) const;
  void ReleasePour(Tube* target);

  std::vector<LiquidLayer*> _layers;
  std::int32_t _holds = 0;
  engine::RoutineHandle _ownMove;
  engine::RoutineHandle _shake;
  // Where the shake left the tube and where it stood without the shake: a move
  // that placed the tube elsewhere meanwhile becomes the new rest point.
  engine::Vec3 _shakeRest{};
  engine::Vec3 _shakeShown{};
  bool _inFront = false;
  bool _lifted = false;
  bool _initialized = false;
  bool _gliding = false;  // the own move under way is a glide to a new place
  bool _behind = false;   // drawn behind the other tubes for the glide under way
  engine::Vec2 _liftedPosition{};
  engine::Vec3 _homePosition{};
  InflowLedger _inflow;  // liquid flowing into the top layer from running pours
};

}  // namespace decant
