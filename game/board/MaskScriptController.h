#pragma once
// One tube on the board: its stack of liquid segments, the markers the board uses
// to keep overlapping pours apart, its lift / drop / travel motions, and the
// animated pour of its top run into another tube.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/media/Audio.h"
#include "game/board/InflowLedger.h"
#include "game/data/Ladder.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace decant {

class WaterScript;

class MaskScriptController : public engine::Component {
 public:
  // ---- scene data of the tube template ----
  std::int32_t _maximumValue = 4;
  engine::Prefab _waterOjb;                     // segment template
  engine::GameObject* _waterMask = nullptr;     // the segments live under this node
  engine::GameObject* _leftLinePoint = nullptr;
  engine::GameObject* _rightLinePoint = nullptr;
  engine::Vec2 _movmentOffset{};
  engine::SpriteRenderer* _waterLine = nullptr;  // pour stream: 1 unit long, pivot at its top
  engine::AudioSource* _audioSource = nullptr;
  engine::AudioClip _soundUp;
  engine::AudioClip _soundDown;
  engine::AudioClip _soundMovment;

  // ---- markers written by the board and reset by the pour ----
  std::int32_t tmpGpId = -1;
  float targetTotal = 0.0f;
  bool isLocked = false;
  std::int32_t lockNum = 0;

  // ---- contents ----
  // Fills an unfilled tube with the runs (bottom first) and fixes its home and
  // lifted positions from where it stands. Later calls change nothing.
  void Init(const std::vector<WaterData>& liquidDatas);
  void Init(const LiquidRuns& liquidDatas) { Init(liquidDatas.ToVector()); }
  void AddWaterOjb(std::int32_t groupId, float value);
  // Takes an amount off the top segment; a remainder under one layer goes with it.
  // Throws engine::InvalidOperationError on an empty tube.
  void removeTopWaterOjb(float value);
  // Pours an amount back onto the top segment of `maskObj`. Throws
  // engine::InvalidOperationError when that tube is empty.
  void ComeBackWaterOjb(MaskScriptController* maskObj, std::int32_t groupId, float value);
  WaterScript* TopWaterMask() const { return _waterMasks.empty() ? nullptr : _waterMasks.back(); }
  const std::vector<WaterScript*>& WaterMasks() const { return _waterMasks; }
  float CurrentNumber() const;
  bool IsFilled() const;
  std::int32_t MaximumValue() const { return _maximumValue; }
  bool Initialized() const { return _initialized; }

  // ---- motions ----
  bool IsWaiting() const { return _isWaiting; }
  engine::Vec2 WaitingSite() const { return _waitingSite; }
  void SetWaitingSite(engine::Vec2 site) { _waitingSite = site; }
  engine::Vec3 OriginSite() const { return _originSite; }
  void SetOriginSite(engine::Vec3 site) { _originSite = site; }
  bool IsFacaed() const { return _isFacade; }
  // Puts every shown sprite of the tube except the pour stream on "Front" (true)
  // or "Default" (false).
  void SetIsFacaed(bool value);

  // Lift: ignored while a pour uses the tube; throws engine::InvalidOperationError
  // on a tube that is already lifted.
  void StartWaiting();
  // Drop back home: ignored while a pour uses the tube.
  void RemoveWaiting();
  // The tube's own move to a point, replacing any own move under way.
  void RunningTo(engine::Vec2 point, float speed, std::function<void()> onFinished = {});
  // World point on the tube's axis at the top of its liquid.
  engine::Vec2 HoldTopPos() const;

  // Jumps to a new home slot at once (the board laid out again): stops the own
  // move under way, so it cannot carry the tube back towards its old sites.
  void PlaceAt(engine::Vec2 slot, float liftHeight);

  // The animated pour of this tube's top run into `maskOjb`; nothing happens until
  // the routine is started. The caller raises both lock counts first; the routine
  // lowers them when the tube is home again.
  engine::Routine MoveAndMovmentMaskOjb(MaskScriptController* maskOjb, std::function<void()> onLiquidTransferComplete);

  // ---- helpers for the board, tests and autoplay ----
  // World point to tap to hit this tube (its collider's centre).
  engine::Vec2 TapPoint() const;
  // True while the tube's own lift or drop is under way.
  bool IsOwnMoveRunning() const;
  // What the tube will hold once every pour now flowing into it has ended.
  float ProjectedNumber() const;

  // Approach side: true when a tube at x `sx` goes to the right of a target at `tx`.
  static bool ApproachesFromRight(float sx, float tx);
  // Lip choice after the approach: true for the right lip (and a clockwise tilt).
  static bool PoursFromRightLip(float sx, float tx);
  // Move rate for a distance: crosses it at 5 units per second.
  static float SpeedAndDistance(float distance);

 private:
  engine::Routine RunningToEnumerator(engine::Vec2 toPoint, float speed);
  void HasStoppedMoving();
  engine::Routine MoveToMaskOjbForMovment(MaskScriptController* maskOjb);
  engine::Routine BackToOriginSite();
  void PlaySound(const engine::AudioClip& clip, float volume) const;
  void ReleasePour(MaskScriptController* maskOjb);

  std::vector<WaterScript*> _waterMasks;
  engine::RoutineHandle _ownMove;
  bool _isFacade = false;
  bool _isWaiting = false;
  bool _initialized = false;
  engine::Vec2 _waitingSite{};
  engine::Vec3 _originSite{};
  InflowLedger _inflow;  // liquid flowing into the top segment from running pours
};

}  // namespace decant
