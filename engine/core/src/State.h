// Engine-wide state shared by the core's source files (not part of the public interface).
#pragma once

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"

namespace engine::detail {

// Selects which RoutineState field holds the wait: suspendFrame, resumeAt or until.
enum class WaitKind { NextFrame, Seconds, Until };

/// One running top-level routine (and whatever it awaits).
struct RoutineState {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle root{};
  std::coroutine_handle<> current{};  // innermost suspended coroutine
  WaitKind wait = WaitKind::NextFrame;
  double resumeAt = 0.0;
  std::function<bool()> until;
  std::int64_t suspendFrame = 0;  // frame in which it last suspended
  bool running = false;
  bool stopped = false;
  bool finished = false;
  bool dead = false;  // frame destroyed; entry awaits removal
};

struct CondWait {
  std::uint64_t id = 0;
  GameObject* obj = nullptr;
  std::function<bool()> cond;
  std::function<void()> action;
  std::int64_t createdFrame = 0;
  bool dead = false;
};

struct PendingInvoke {
  Component* owner = nullptr;
  std::function<void()> fn;
  double due = 0.0;
  std::uint64_t seq = 0;
  bool dead = false;
};

struct TimeState {
  float deltaTime = 1.0f / 60.0f;
  double time = 0.0;
  std::int64_t frameCount = 0;
  int targetFrameRate = 60;
  float fixedStep = 0.0f;
};

struct State {
  std::vector<GameObject*> objects;  // owned; creation order
  std::unordered_set<const GameObject*> liveObjects;
  std::vector<Component*> components;  // creation order
  std::unordered_set<const Component*> liveComponents;
  std::vector<Component*> pendingStart;
  // The components whose Update / LateUpdate do something, in creation order; rebuilt
  // from `components` when it changed or a component turned out to have nothing to do.
  std::vector<Component*> updaters;
  std::vector<Component*> lateUpdaters;
  bool updatersStale = true;
  std::uint64_t updatersBuilt = 0;  // counts the rebuilds of the two lists above
  // Positions in `updaters` / `lateUpdaters` of the components whose objects were
  // active in hierarchy when the list was made: most of a scene's updaters sit on
  // hidden panels, and a pass visits only these until something's activity changes.
  struct ActiveUpdaters {
    std::vector<std::size_t> at;
    std::uint64_t built = ~std::uint64_t{0};     // `updatersBuilt` they were made from
    std::uint64_t activity = ~std::uint64_t{0};  // `activitySerial` they were made at
  };
  ActiveUpdaters activeUpdaters, activeLateUpdaters;
  std::uint64_t activitySerial = 0;  // bumped whenever an object's activity in hierarchy changes
  bool startsDue = true;             // something may have made a waiting component ready to start
  std::uint64_t turnSerial = 0;      // see Engine::TurnSerial
  std::vector<Component*> startScratch;
  std::vector<GameObject*> destroyObjects;
  std::vector<Component*> destroyComponents;

  std::vector<std::unique_ptr<RoutineState>> routines;
  std::vector<CondWait> waits;
  std::vector<PendingInvoke> invokes;
  std::vector<std::size_t> dueScratch;

  std::uint64_t nextSerial = 0;
  std::uint64_t nextRoutineId = 0;
  std::uint64_t nextWaitId = 0;
  std::uint64_t nextInvokeSeq = 0;

  bool changed = true;
  bool inFrame = false;
  bool quit = false;

  std::unordered_map<std::string, std::function<void()>> scenes;
  std::string activeScene;
  std::string pendingScene;
  bool scenePending = false;

  std::unordered_map<std::string, Prefab> prefabs;

  std::mutex postedMutex;
  std::vector<std::function<void()>> posted;  // guarded by postedMutex
  std::vector<std::function<void()>> postedScratch;

  ExceptionHook exceptionHook;
  TimeState time;
};

State& S();

/// Friend of GameObject and Component: the engine's internal operations on them.
struct EngineAccess {
  static GameObject* NewObject(std::string name, GameObject* parent);
  static void PropagateActive(GameObject* g, bool parentActive);
  static void MarkDestroying(GameObject* g);
  static void MarkComponentDestroying(Component* c);
  static void SetKeepOnLoad(GameObject* g);
  static void ProcessDestroy();
  static void DestroyAllNow(bool runHandlers);
  static void LoadSceneImmediately(const std::string& name);
  static void RunStarts();
  static void RunUpdates(bool late);
  static void RunUpdate(State& s, Component* c, bool late);
  static void RunRoutines();
  static void RunWaits();
  static void RunInvokes();
  static void ResumeRoutine(RoutineState* r);
  static void StopRoutineState(RoutineState* r);
  static void StopRoutinesOfObject(GameObject* g);
  static void EndWaitsOfObject(GameObject* g);
  static void DropInvokesOf(Component* c);
  static void CleanupDeadRoutines();
};

// ResetInput, ResetRandom and ResetLog are defined beside the file-local variables they restore,
// which other source files cannot name.
void ResetTime();
void ResetInput();
void ResetRandom();
void ResetLog();
void ResetApplication();

}  // namespace engine::detail
