// Component: behaviour attached to a scene object. The engine calls its handlers:
//   Awake()      once, at once inside AddComponent (creation handler)
//   OnEnable()   at once whenever the component becomes enabled and its object active in
//                hierarchy (also right after Awake when it already is)
//   OnDisable()  at once when that stops being true (deactivation, disabling, destruction)
//   Start()      once, before its first Update, in the frame's start step
//   Update()     every frame while enabled and active in hierarchy
//   LateUpdate() every frame after routines and delayed calls, same conditions as Update
//   OnDestroy()  when the object (or the component) is removed at the end of the frame
// Every handler runs guarded (see Errors.h): an exception is reported and that call abandoned.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;

namespace detail {
struct EngineAccess;
}

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  /// The object this component sits on (never null for an attached component).
  GameObject* gameObject() const { return gameObject_; }

  /// While false, Update/LateUpdate are skipped (routines and delayed calls keep running).
  /// Writing the field directly does not run OnEnable/OnDisable; SetEnabled does.
  bool enabled = true;
  void SetEnabled(bool value);
  /// enabled and the object active in hierarchy (and not being destroyed).
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDestroy() {}

  // ---- routines ----
  /// Starts a routine owned by this component: its first step runs now, inside this call;
  /// later steps run once per frame after Update. An exception in any step is reported and
  /// stops that routine. Starting on an object that is inactive in hierarchy or being
  /// destroyed does nothing but write one error line, and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  /// Stops the routine (no effect if it already ended or is not this component's). A routine
  /// stopping itself ends at its next wait.
  void StopRoutine(RoutineHandle handle);
  /// Stops every routine this component started.
  void StopAllRoutines();
  /// True while the routine runs (started, not ended, not stopped).
  bool IsRoutineRunning(RoutineHandle handle) const;

  // ---- delayed calls ----
  /// Calls `fn` once, `seconds` of game time from now (in the frame's routine step). Dropped if
  /// this component or its object is destroyed by then; deactivation does not cancel it.
  void Invoke(std::function<void()> fn, float seconds);
  /// Drops every pending delayed call of this component.
  void CancelInvokes();
  /// Number of pending delayed calls of this component.
  int pendingInvokeCount() const;

  // ---- shortcuts to the object's components (defined in GameObject.h) ----
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 private:
  friend struct detail::EngineAccess;
  friend class GameObject;

  GameObject* gameObject_ = nullptr;
  std::uint64_t serial_ = 0;  // creation order across the whole engine
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroying_ = false;
  // Set by the empty base Update/LateUpdate on their first call: the frame loop then
  // passes over a component that has nothing to do each frame.
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
};

}  // namespace engine

#include "engine/core/GameObject.h"
