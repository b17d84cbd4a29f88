// Scene objects, components, the routine scheduler, per-frame waits, delayed calls and the frame.
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/core/src/State.h"

namespace engine {

namespace detail {

// Keeps one shared State, built on the first S() call, and drives objects, components, routines,
// condition waits and delayed calls from it. Engine::Tick advances the clock, then runs posted
// calls, a pending scene load, starts, updates, routines, waits, invokes and late updates, and
// deletes last. Destroy only marks and queues, and ProcessDestroy does the freeing, so a pass can
// keep using the pointers it holds. Callbacks may add to the lists being walked, which is why the
// passes index into them and erase dead entries only at the end.
State& S() {
  // Never destroyed: objects still alive at exit stay reachable, and no handler runs during
  // static destruction.
  static State* state = new State();
  return *state;
}

namespace {

// Waits and delayed calls compare against game time with a little slack, so a step that lands
// a hair under the due time through float rounding still counts.
constexpr double kTimeSlack = 1e-6;

// Visits g before its children, depth first. The child lists are being iterated, so fn must not
// reshape the tree; the callers here only set flags or collect pointers.
template <class Fn>
void ForSubtree(GameObject* g, Fn&& fn) {
  fn(g);
  for (GameObject* ch : g->children()) ForSubtree(ch, fn);
}

}  // namespace

GameObject* EngineAccess::NewObject(std::string name, GameObject* parent) {
  State& s = S();
  auto* g = new GameObject();
  g->name = std::move(name);
  g->serial_ = ++s.nextSerial;
  s.objects.push_back(g);
  s.liveObjects.insert(g);
  s.changed = true;
  ++s.turnSerial;
  if (parent) {
    if (!IsAlive(parent)) throw std::invalid_argument("CreateGameObject: parent is not alive");
    g->parent_ = parent;
    parent->children_.push_back(g);
    // Copied straight from the parent instead of propagated, because the new object has no
    // components to notify yet. A child made under a doomed parent is doomed from the start.
    g->activeInHierarchy_ = parent->activeInHierarchy_;
    g->destroying_ = parent->destroying_;
  }
  return g;
}

// An object is active when its parent is active and its own flag is set. An unchanged result ends
// the walk: below a parent being shown, a child with activeSelf_ false stays false and nothing
// under it is visited.
void EngineAccess::PropagateActive(GameObject* g, bool parentActive) {
  const bool now = parentActive && g->activeSelf_;
  if (now == g->activeInHierarchy_) return;
  g->activeInHierarchy_ = now;
  S().changed = true;
  S().startsDue = true;
  // RunUpdates compares this serial to tell whether its cached list of active components still
  // holds, even in the middle of a pass.
  ++S().activitySerial;
  // Routines and waits are ended on hiding, not paused, so they do not come back when the object
  // is shown again.
  if (!now) {
    StopRoutinesOfObject(g);
    EndWaitsOfObject(g);
  }
  // Handlers may add components or reshape the tree: walk by index and copy the child list.
  for (std::size_t i = 0; i < g->components_.size(); ++i) {
    Component* c = g->components_[i].get();
    if (c->destroying_ || !c->awoken_) continue;
    if (now != g->activeInHierarchy_) break;  // a handler flipped us back
    // enableNotified_ remembers that OnEnable was sent without an OnDisable since, which keeps the
    // two paired. It is set before the call so that a nested change made by the handler sees the
    // new state.
    if (now && c->enabled && !c->enableNotified_) {
      c->enableNotified_ = true;
      InvokeGuarded("OnEnable", [c] { c->OnEnable(); });
    } else if (!now && c->enableNotified_) {
      c->enableNotified_ = false;
      InvokeGuarded("OnDisable", [c] { c->OnDisable(); });
    }
  }
  const std::vector<GameObject*> kids = g->children_;
  for (GameObject* ch : kids) {
    // A handler may have moved the child elsewhere, so its parent is checked again. The current
    // flag is passed rather than `now`, as a handler may have flipped this object back.
    if (ch->parent_ == g && IsAlive(ch)) PropagateActive(ch, g->activeInHierarchy_);
  }
}

// Flags the whole subtree at once, so that its components get no further updates and can start no
// routines or invokes while they wait for deletion.
void EngineAccess::MarkDestroying(GameObject* g) {
  ForSubtree(g, [](GameObject* o) {
    o->destroying_ = true;
    for (auto& c : o->components_) c->destroying_ = true;
  });
}

void EngineAccess::MarkComponentDestroying(Component* c) {
  c->destroying_ = true;
}
void EngineAccess::SetKeepOnLoad(GameObject* g) {
  g->keepOnLoad_ = true;
}

// Covers only components on g itself; PropagateActive reaches the children by its own recursion.
void EngineAccess::StopRoutinesOfObject(GameObject* g) {
  for (auto& r : S().routines) {
    if (!r->dead && !r->stopped && r->owner && r->owner->gameObject_ == g) StopRoutineState(r.get());
  }
}

// Only marks the entries. RunWaits may be in the middle of the vector, and erasing here would
// shift the indices it uses.
void EngineAccess::EndWaitsOfObject(GameObject* g) {
  for (auto& w : S().waits) {
    if (w.obj == g) w.dead = true;
  }
}

// Marks without erasing, because RunInvokes holds indices into this vector while its callbacks
// run.
void EngineAccess::DropInvokesOf(Component* c) {
  for (auto& inv : S().invokes) {
    if (inv.owner == c) inv.dead = true;
  }
}

// A routine can stop itself in the middle of a step, and a coroutine frame must not be destroyed
// while it executes. In that case only `stopped` is set, and ResumeRoutine calls here again after
// the step returns.
void EngineAccess::StopRoutineState(RoutineState* r) {
  if (r->dead) return;
  r->stopped = true;
  if (r->running) return;  // destroyed when its current step returns
  r->dead = true;
  if (r->root) {
    Routine::Handle h = r->root;
    // Cleared before destroy(), which runs the destructors of the routine's locals: code reached
    // from them finds no handle left to destroy twice.
    r->root = {};
    h.destroy();
  }
}

void EngineAccess::ResumeRoutine(RoutineState* r) {
  State& s = S();
  s.changed = true;
  r->running = true;
  const bool ok = InvokeGuarded("routine", [r] {
    r->current.resume();
    // An error stored in the root promise is rethrown inside the guard, so it is handled like one
    // thrown directly and `ok` becomes false.
    if (r->finished && r->root && r->root.promise().error_) {
      std::exception_ptr e = r->root.promise().error_;
      r->root.promise().error_ = nullptr;
      std::rethrow_exception(e);
    }
  });
  // Must be cleared before StopRoutineState below, which would otherwise return early and leave
  // the coroutine frame undestroyed.
  r->running = false;
  if (!ok) r->stopped = true;
  if (r->finished || r->stopped) {
    r->stopped = true;
    StopRoutineState(r);
  }
}

void EngineAccess::CleanupDeadRoutines() {
  auto& v = S().routines;
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& r) { return r->dead && !r->running; }), v.end());
}

void EngineAccess::RunRoutines() {
  State& s = S();
  const std::int64_t frame = s.time.frameCount;
  const double now = s.time.time;
  // The count is fixed up front: a routine started during this pass has already run its first step
  // in StartRoutine. The vector may grow meanwhile, but r stays valid because each state is held
  // by its own unique_ptr.
  const std::size_t n = s.routines.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState* r = s.routines[i].get();
    // The frame test stops a routine from taking two steps in one frame. Started from an Update in
    // frame 7, it has suspendFrame 7, is skipped by that frame's pass and is first looked at in
    // frame 8.
    if (r->dead || r->stopped || r->running || r->suspendFrame >= frame) continue;
    bool go = false;
    switch (r->wait) {
      case WaitKind::NextFrame: go = true; break;
      // With resumeAt 2.0 and now 1.9999995, adding the slack gives 2.0000005, so the routine
      // resumes this frame.
      case WaitKind::Seconds: go = now + kTimeSlack >= r->resumeAt; break;
      case WaitKind::Until:
        // An empty condition counts as met. One that throws ends the routine instead of being
        // asked again every frame.
        if (!InvokeGuarded("routine", [r, &go] { go = !r->until || r->until(); })) {
          StopRoutineState(r);
          continue;
        }
        break;
    }
    if (go) {
      // Dropped before the step runs, since clearing it afterwards would wipe a condition set for
      // the next wait.
      r->until = nullptr;
      ResumeRoutine(r);
    }
  }
  CleanupDeadRoutines();
}

void EngineAccess::RunWaits() {
  State& s = S();
  const std::int64_t frame = s.time.frameCount;
  const std::size_t n = s.waits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // WaitForCondition has already tested the condition once in the frame that created the wait,
    // so the next test belongs to a later frame.
    if (s.waits[i].dead || s.waits[i].createdFrame >= frame) continue;
    GameObject* g = s.waits[i].obj;
    // IsAlive goes first because it only looks the pointer up, while the other two tests read the
    // object. A wait on a hidden object is dropped for good.
    if (!IsAlive(g) || g->destroying_ || !g->activeInHierarchy_) {
      s.waits[i].dead = true;
      continue;
    }
    s.changed = true;
    bool holds = false;
    // The vector may grow inside the callbacks: copy what is needed, index again afterwards.
    std::function<bool()> cond = s.waits[i].cond;
    if (!InvokeGuarded("WaitForCondition", [&] { holds = !cond || cond(); })) {
      s.waits[i].dead = true;
      continue;
    }
    // The condition itself may have cancelled this wait or hidden its object; the action must not
    // run then.
    if (!holds || s.waits[i].dead) continue;
    // Marked before the action, so it runs at most once even if it throws, and IsWaitPending
    // already says false inside it.
    s.waits[i].dead = true;
    std::function<void()> action = std::move(s.waits[i].action);
    if (action) InvokeGuarded("WaitForCondition", action);
  }
  auto& v = s.waits;
  v.erase(std::remove_if(v.begin(), v.end(), [](const CondWait& w) { return w.dead; }), v.end());
}

void EngineAccess::RunInvokes() {
  State& s = S();
  if (s.invokes.empty()) return;
  const double now = s.time.time;
  auto& due = s.dueScratch;
  due.clear();
  // Due entries are picked before any callback runs, so an invoke added by a callback waits for
  // the next frame even with a delay of zero.
  for (std::size_t i = 0; i < s.invokes.size(); ++i) {
    if (!s.invokes[i].dead && now + kTimeSlack >= s.invokes[i].due) due.push_back(i);
  }
  // Earlier due times run first and ties keep the order of the Invoke calls. Entries due at 1.2
  // (seq 5), 1.0 (seq 9) and 1.0 (seq 7) run as seq 7, 9, 5.
  std::sort(due.begin(), due.end(), [&s](std::size_t a, std::size_t b) {
    const auto& x = s.invokes[a];
    const auto& y = s.invokes[b];
    return x.due != y.due ? x.due < y.due : x.seq < y.seq;
  });
  for (std::size_t k = 0; k < due.size(); ++k) {
    PendingInvoke& inv = s.invokes[due[k]];
    // An earlier callback in this loop may have cancelled the entry after it was collected.
    if (inv.dead) continue;
    inv.dead = true;
    Component* c = inv.owner;
    if (!IsAlive(c) || c->destroying_) continue;
    // Moved into a local, because growth of the vector during the call would relocate the function
    // being executed.
    std::function<void()> fn = std::move(inv.fn);
    s.changed = true;
    InvokeGuarded("Invoke", fn);  // may add invokes: `inv` is not touched afterwards
  }
  due.clear();
  auto& v = s.invokes;
  v.erase(std::remove_if(v.begin(), v.end(), [](const PendingInvoke& p) { return p.dead; }), v.end());
}

void EngineAccess::RunStarts() {
  State& s = S();
  // Waiting components can only become ready through an activity change, an enabling,
  // or a new component (or an `enabled` field written directly, which the update pass
  // notices): with none since the last look, there is nothing to start.
  if (s.pendingStart.empty() || !s.startsDue) return;
  // Cleared before the loop, so a Start that shows or enables something sets it again and the
  // components kept waiting get another look next frame.
  s.startsDue = false;
  // Components on inactive objects wait here for their first activity; the scratch list is
  // reused so a frame with such waiters allocates nothing.
  std::vector<Component*>& keep = s.startScratch;
  keep.clear();
  for (std::size_t i = 0; i < s.pendingStart.size(); ++i) {
    Component* c = s.pendingStart[i];
    // Destroyed components leave this list when they are deleted.
    if (c->destroying_ || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      keep.push_back(c);
      continue;
    }
    // Set before the call, so a Start that throws is not repeated. Components added by a Start
    // land at the end of pendingStart and are reached in this same loop.
    c->started_ = true;
    InvokeGuarded("Start", [c] { c->Start(); });
  }
  s.pendingStart.swap(keep);
  keep.clear();
}

// One component's Update or LateUpdate in a pass, if it is due one.
void EngineAccess::RunUpdate(State& s, Component* c, bool late) {
  if (!c->enabled || c->destroying_) return;
  const GameObject* g = c->gameObject_;
  if (!g->activeInHierarchy_ || g->destroying_) return;
  if (!c->started_) {
    s.startsDue = true;  // ready but not started: enabled by a direct write
    return;
  }
  if (late) {
    InvokeGuarded("LateUpdate", [c] { c->LateUpdate(); });
    // The base LateUpdate sets this flag, so after one empty call the component is left out when
    // the next pass rebuilds the lists.
    if (c->noLateUpdate_) s.updatersStale = true;
  } else {
    InvokeGuarded("Update", [c] { c->Update(); });
    if (c->noUpdate_) s.updatersStale = true;
  }
}

void EngineAccess::RunUpdates(bool late) {
  State& s = S();
  if (s.updatersStale) {
    s.updaters.clear();
    s.lateUpdaters.clear();
    for (Component* c : s.components) {
      if (!c->noUpdate_) s.updaters.push_back(c);
      if (!c->noLateUpdate_) s.lateUpdaters.push_back(c);
    }
    s.updatersStale = false;
    // Numbers the rebuilds. Both active-index caches compare against it, so a rebuild during the
    // Update pass also outdates the LateUpdate cache.
    ++s.updatersBuilt;
  }
  // Components added during the pass wait for the next frame, as they always did; the
  // list itself is only rebuilt at the start of a pass.
  const std::vector<Component*>& list = late ? s.lateUpdaters : s.updaters;
  State::ActiveUpdaters& active = late ? s.activeLateUpdaters : s.activeUpdaters;
  // The cached positions hold only for the list and activity they were made from. A frame with no
  // change in either reuses them and skips the scan.
  if (active.built != s.updatersBuilt || active.activity != s.activitySerial) {
    active.at.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i]->gameObject_->activeInHierarchy_) active.at.push_back(i);
    }
    active.built = s.updatersBuilt;
    active.activity = s.activitySerial;
  }
  // The rest of the list is on inactive objects, which stays true until an
  // activity changes: from then on this pass goes through the whole list, as an
  // object shown by an earlier component's update gets its update this frame.
  const std::uint64_t activity = s.activitySerial;
  // Starts at the end so that the last loop does nothing unless an activity changes. With active
  // positions 0, 3 and 7 and a change made by the update at 3, the first loop stops and every
  // position from 4 on is tried, with RunUpdate skipping inactive ones.
  std::size_t next = list.size();
  for (std::size_t k = 0; k < active.at.size(); ++k) {
    const std::size_t i = active.at[k];
    RunUpdate(s, list[i], late);
    if (s.activitySerial != activity) {
      next = i + 1;
      break;
    }
  }
  for (std::size_t i = next; i < list.size(); ++i) RunUpdate(s, list[i], late);
}

// Works in rounds: each takes both queues by swap, runs the handlers, removes the doomed from the
// registries and then deletes. Anything a handler destroys goes into the emptied queues and is
// taken by the next round.
void EngineAccess::ProcessDestroy() {
  State& s = S();
  // OnDisable/OnDestroy may destroy more: loop until nothing is left.
  while (!s.destroyObjects.empty() || !s.destroyComponents.empty()) {
    std::vector<GameObject*> roots;
    roots.swap(s.destroyObjects);
    std::vector<Component*> comps;
    comps.swap(s.destroyComponents);

    std::vector<GameObject*> doomed;
    std::unordered_set<const GameObject*> doomedSet;
    auto collect = [&] {
      for (GameObject* g : roots) {
        if (!IsAlive(g)) continue;
        ForSubtree(g, [&](GameObject* o) {
          // Keeps each object once, even when both a parent and its child were queued, and lets
          // collect() run again and append only newcomers.
          if (doomedSet.insert(o).second) {
            o->destroying_ = true;
            doomed.push_back(o);
          }
        });
      }
    };

    // Handlers first, while the whole tree is still there.
    auto retire = [&s](Component* c) {
      for (auto& r : s.routines) {
        if (!r->dead && r->owner == c) StopRoutineState(r.get());
      }
      DropInvokesOf(c);
      if (c->enableNotified_) {
        c->enableNotified_ = false;
        InvokeGuarded("OnDisable", [c] { c->OnDisable(); });
      }
      InvokeGuarded("OnDestroy", [c] { c->OnDestroy(); });
    };
    // Handlers may hang new objects under the doomed ones: collect again until none appear.
    std::size_t handled = 0;
    // `handled` carries over between rounds. If three objects are doomed and a handler adds a
    // child to one, the next collect() makes four and only the one at index 3 is processed.
    for (collect(); handled < doomed.size(); collect()) {
      for (; handled < doomed.size(); ++handled) {
        GameObject* g = doomed[handled];
        EndWaitsOfObject(g);
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
          g->components_[i]->destroying_ = true;
          retire(g->components_[i].get());
        }
      }
    }
    std::vector<Component*> loneComps;
    for (Component* c : comps) {
      // A component whose object is doomed was already retired with it. The search below drops a
      // component that was queued twice.
      if (!IsAlive(c) || doomedSet.count(c->gameObject_)) continue;
      if (std::find(loneComps.begin(), loneComps.end(), c) != loneComps.end()) continue;
      loneComps.push_back(c);
      retire(c);
    }

    // Then unlink and delete.
    std::unordered_set<const Component*> deadComps;
    for (GameObject* g : doomed) {
      for (auto& c : g->components_) deadComps.insert(c.get());
    }
    for (Component* c : loneComps) deadComps.insert(c);
    for (const Component* c : deadComps) s.liveComponents.erase(c);
    if (!deadComps.empty()) {
      auto& v = s.components;
      // The update lists hold raw pointers to these components, so they must be rebuilt before the
      // next pass reads them.
      s.updatersStale = true;
      v.erase(std::remove_if(v.begin(), v.end(), [&](Component* c) { return deadComps.count(c) != 0; }), v.end());
      auto& p = s.pendingStart;
      p.erase(std::remove_if(p.begin(), p.end(), [&](Component* c) { return deadComps.count(c) != 0; }), p.end());
    }
    for (Component* c : loneComps) {
      auto& owned = c->gameObject_->components_;
      auto it = std::find_if(owned.begin(), owned.end(), [c](const auto& u) { return u.get() == c; });
      if (it != owned.end()) {
        // Takes ownership so the component outlives its slot: it is already out of the object's
        // list and its token has expired when it is deleted at the end of this block.
        std::unique_ptr<Component> victim = std::move(*it);
        owned.erase(it);
        c->gameObject_->found_.clear();
        victim->ExpireLifeToken();
      }
    }
    for (GameObject* g : doomed) {
      // Only a surviving parent needs its child list edited; doomed parents have theirs cleared
      // below.
      if (g->parent_ && !doomedSet.count(g->parent_)) {
        auto& sib = g->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), g), sib.end());
      }
      s.liveObjects.erase(g);
      for (auto& c : g->components_) c->ExpireLifeToken();
      g->ExpireLifeToken();
    }
    if (!doomed.empty()) {
      auto& v = s.objects;
      v.erase(std::remove_if(v.begin(), v.end(), [&](GameObject* g) { return doomedSet.count(g) != 0; }), v.end());
      // All links are cut before the first delete, so a destructor running in the loop below finds
      // no link to a relative already freed.
      for (GameObject* g : doomed) {
        g->children_.clear();
        g->parent_ = nullptr;
      }
      for (GameObject* g : doomed) delete g;
    }
    if (!doomed.empty() || !loneComps.empty()) s.changed = true;
    if (!doomed.empty()) ++s.turnSerial;
    CleanupDeadRoutines();
  }
}

// With handlers, every root takes the normal destroy path, objects kept across scene loads
// included. Without them, everything is torn down directly, and no OnDisable or OnDestroy is
// called.
void EngineAccess::DestroyAllNow(bool runHandlers) {
  State& s = S();
  if (runHandlers) {
    for (GameObject* g : s.objects) {
      if (!g->parent_ && !g->destroying_) {
        MarkDestroying(g);
        s.destroyObjects.push_back(g);
      }
    }
    ProcessDestroy();
    return;
  }
  for (auto& r : s.routines) {
    // Makes StopRoutineState destroy the coroutine now instead of deferring to the end of its
    // step, so this branch must not be entered from inside a routine.
    r->running = false;
    StopRoutineState(r.get());
  }
  s.routines.clear();
  s.waits.clear();
  s.invokes.clear();
  std::vector<GameObject*> all;
  all.swap(s.objects);
  for (GameObject* g : all) {
    g->children_.clear();
    g->parent_ = nullptr;
    g->ExpireLifeToken();
    for (auto& c : g->components_) c->ExpireLifeToken();
  }
  for (GameObject* g : all) delete g;
  s.liveObjects.clear();
  s.components.clear();
  s.updatersStale = true;
  s.liveComponents.clear();
  s.pendingStart.clear();
  s.destroyObjects.clear();
  s.destroyComponents.clear();
}

void EngineAccess::LoadSceneImmediately(const std::string& name) {
  State& s = S();
  auto it = s.scenes.find(name);
  // An unknown name throws before anything is touched, so the current scene stays as it was.
  if (it == s.scenes.end()) throw std::invalid_argument("unknown scene: " + name);
  // Cleared before the handlers and the build run, so a load they request is not wiped and waits
  // for the next Tick.
  s.scenePending = false;
  s.pendingScene.clear();
  for (GameObject* g : s.objects) {
    // Only roots are tested, since DontDestroyOnLoad puts its flag on the root and a kept root
    // keeps its whole tree.
    if (!g->parent_ && !g->keepOnLoad_ && !g->destroying_) {
      MarkDestroying(g);
      s.destroyObjects.push_back(g);
    }
  }
  ProcessDestroy();
  s.activeScene = name;
  s.changed = true;
  const std::function<void()> build = it->second;  // a build may re-register scenes
  InvokeGuarded("scene build", build);
}

}  // namespace detail

using detail::EngineAccess;
using detail::S;

// ---------------------------------------------------------------- Component

Component::~Component() = default;

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  S().changed = true;
  S().startsDue = true;
  // On a hidden object only the flag changes; PropagateActive sends OnEnable once the object is
  // shown.
  if (!awoken_ || destroying_ || !gameObject_ || !gameObject_->activeInHierarchy_) return;
  if (value && !enableNotified_) {
    enableNotified_ = true;
    InvokeGuarded("OnEnable", [this] { OnEnable(); });
  } else if (!value && enableNotified_) {
    enableNotified_ = false;
    InvokeGuarded("OnDisable", [this] { OnDisable(); });
  }
}

// Running this base version is how the engine learns that the component has no Update worth
// calling; RunUpdate then asks for the lists to be rebuilt without it.
void Component::Update() {
  noUpdate_ = true;
}
void Component::LateUpdate() {
  noLateUpdate_ = true;
}

bool Component::isActiveAndEnabled() const {
  return enabled && !destroying_ && gameObject_ && gameObject_->activeInHierarchy_ && !gameObject_->destroying_;
}

// Runs the first step before returning, so the handle may already refer to a finished routine. An
// empty handle means that nothing was started.
RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine.valid()) return {};
  if (!gameObject_ || destroying_ || gameObject_->destroying_ || !gameObject_->activeInHierarchy_) {
    Log::Error("StartRoutine: object '" + (gameObject_ ? gameObject_->name : std::string()) +
               "' is inactive or being destroyed; routine not started");
    return {};
  }
  auto& s = S();
  auto st = std::make_unique<detail::RoutineState>();
  st->id = ++s.nextRoutineId;
  st->owner = this;
  st->root = routine.Release();
  st->root.promise().state_ = st.get();
  st->current = st->root;
  st->suspendFrame = s.time.frameCount;
  detail::RoutineState* r = st.get();
  const RoutineHandle handle{r->id};
  s.routines.push_back(std::move(st));
  EngineAccess::ResumeRoutine(r);
  // Inside a frame, RunRoutines may be walking the vector and sweeps it at its own end. Outside
  // one, a routine that finished at once is removed here.
  if (!s.inFrame) EngineAccess::CleanupDeadRoutines();
  return handle;
}

void Component::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (auto& r : S().routines) {
    if (r->id == handle.id) {
      // A handle to another component's routine is ignored.
      if (r->owner == this) EngineAccess::StopRoutineState(r.get());
      return;
    }
  }
}

void Component::StopAllRoutines() {
  for (auto& r : S().routines) {
    if (r->owner == this) EngineAccess::StopRoutineState(r.get());
  }
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  if (!handle) return false;
  for (const auto& r : S().routines) {
    if (r->id == handle.id) return r->owner == this && !r->dead && !r->stopped && !r->finished;
  }
  return false;
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  if (!fn || destroying_) return;
  auto& s = S();
  detail::PendingInvoke inv;
  inv.owner = this;
  inv.fn = std::move(fn);
  // Negative delays count as zero, and NaN or infinity puts the call practically out of reach. At
  // time 5.0, a delay of -2 is due at 5.0 and 1.5 at 6.5.
  inv.due = s.time.time + (std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 1e300);
  inv.seq = ++s.nextInvokeSeq;
  s.invokes.push_back(std::move(inv));
}

void Component::CancelInvokes() {
  EngineAccess::DropInvokesOf(this);
}

int Component::pendingInvokeCount() const {
  int n = 0;
  for (const auto& inv : S().invokes) n += (inv.owner == this && !inv.dead) ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- GameObject

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> owned) {
  auto& s = S();
  Component* c = owned.get();
  c->gameObject_ = this;
  c->serial_ = ++s.nextSerial;
  // A component added to an object awaiting deletion is doomed with it, so it gets no OnEnable,
  // Start or updates.
  c->destroying_ = destroying_;
  components_.push_back(std::move(owned));
  found_.clear();
  s.components.push_back(c);
  s.updatersStale = true;
  s.liveComponents.insert(c);
  s.pendingStart.push_back(c);
  s.startsDue = true;
  s.changed = true;
  c->awoken_ = true;
  InvokeGuarded("Awake", [c] { c->Awake(); });
  // Awake may have changed everything tested here. If it calls SetEnabled(false) and then
  // SetEnabled(true) on an active object, the second call has already sent OnEnable, and
  // enableNotified_ prevents another.
  if (IsAlive(c) && c->enabled && !c->destroying_ && !c->enableNotified_ && activeInHierarchy_) {
    c->enableNotified_ = true;
    InvokeGuarded("OnEnable", [c] { c->OnEnable(); });
  }
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  S().changed = true;
  // A root is treated as if it had an active parent, so its own flag decides alone.
  EngineAccess::PropagateActive(this, parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Walking up from the new parent and meeting this object would mean a cycle, which would make
  // root() and the recursive transforms run forever. A null parent skips the loop.
  for (GameObject* p = newParent; p; p = p->parent_) {
    if (p == this) throw std::invalid_argument("SetParent: an object cannot be put under itself or its child");
  }
  // Read before the links change, because these getters follow parent_.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  if (worldPositionStays) {
    if (newParent) {
      localPosition_ = newParent->InverseTransformPoint(wp);
      localRotation_ = (newParent->rotation().Inverse() * wr).Normalized();
      const Vec3 ps = newParent->lossyScale();
      // A world scale of 6 under a parent scale of 2 becomes 3 locally. A parent scale of zero
      // cannot be divided out, so the world value is kept.
      auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  S().changed = true;
  ++S().turnSerial;
  // The new parent may differ in activity: moving a shown object under a hidden one ends its
  // routines and sends OnDisable.
  EngineAccess::PropagateActive(this, parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::GetChild(std::size_t index) const {
  if (index >= children_.size()) throw std::out_of_range("GetChild: index " + std::to_string(index) + " out of range");
  return children_[index];
}

GameObject* GameObject::root() {
  GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g;
}

GameObject* GameObject::FindChild(const std::string& childName) const {
  for (GameObject* ch : children_) {
    if (ch->name == childName) return ch;
  }
  return nullptr;
}

// World values are computed up the parent chain on each call and not cached, so moving a parent
// needs no update of its children.
Vec3 GameObject::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void GameObject::SetPosition(const Vec3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  S().changed = true;
}

void GameObject::SetLocalPosition(const Vec3& local) {
  localPosition_ = local;
  S().changed = true;
}

Quat GameObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void GameObject::SetRotation(const Quat& world) {
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
  S().changed = true;
  // Rotation, scale, parent changes and object creation or deletion advance turnSerial; the
  // position setters only set `changed`.
  ++S().turnSerial;
}

void GameObject::SetLocalRotation(const Quat& local) {
  localRotation_ = local;
  S().changed = true;
  ++S().turnSerial;
}

void GameObject::SetLocalScale(const Vec3& scale) {
  localScale_ = scale;
  S().changed = true;
  ++S().turnSerial;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate below a rotated parent
// with uneven scale.
Vec3 GameObject::lossyScale() const {
  return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Scales, rotates, then moves, and hands the result up to the parent. With position x 10, scale 2
// and no rotation, local x 1 becomes 12.
Vec3 GameObject::TransformPoint(const Vec3& local) const {
  const Vec3 v = localPosition_ + localRotation_.Rotate(Scale(localScale_, local));
  return parent_ ? parent_->TransformPoint(v) : v;
}

// Undoes TransformPoint in reverse, outermost parent first: world x 12 less 10, divided by 2,
// gives 1. An axis with zero scale yields 0.
Vec3 GameObject::InverseTransformPoint(const Vec3& world) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 v = localRotation_.Inverse().Rotate(inParent - localPosition_);
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

bool GameObject::dontDestroyOnLoad() const {
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->keepOnLoad_;
}

// ---------------------------------------------------------------- free functions

GameObject* CreateGameObject(std::string name, GameObject* parent) {
  return EngineAccess::NewObject(std::move(name), parent);
}

// The object stays allocated and listed until the next ProcessDestroy; no handler runs inside this
// call.
void Destroy(GameObject* obj) {
  if (!obj || !IsAlive(obj) || obj->isDestroying()) return;
  EngineAccess::MarkDestroying(obj);
  S().destroyObjects.push_back(obj);
}

void Destroy(Component* component) {
  if (!component || !IsAlive(component)) return;
  GameObject* g = component->gameObject();
  if (g->isDestroying()) return;
  for (const auto& c : g->components()) {
    if (c.get() == component) {
      // Marked through the object's own list so only engine code writes the flag.
      EngineAccess::MarkComponentDestroying(component);
      S().destroyComponents.push_back(component);
      return;
    }
  }
}

// Looks up the address without reading through it, so the pointer may belong to an object already
// deleted.
bool IsAlive(const GameObject* obj) {
  return obj && S().liveObjects.count(obj) != 0;
}
bool IsAlive(const Component* component) {
  return component && S().liveComponents.count(component) != 0;
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!IsAlive(obj)) return;
  EngineAccess::SetKeepOnLoad(obj->root());
}

// Returns the first match in creation order, inactive objects included, and skips those awaiting
// deletion.
GameObject* FindGameObject(const std::string& name) {
  for (GameObject* g : S().objects) {
    if (g->name == name && !g->isDestroying()) return g;
  }
  return nullptr;
}

// This is the live list, so creating an object while iterating over it can invalidate the
// iterators.
const std::vector<GameObject*>& AllGameObjects() {
  return S().objects;
}
const std::vector<Component*>& AllComponents() {
  return S().components;
}

// ---------------------------------------------------------------- per-frame waits

WaitHandle WaitForCondition(GameObject& obj, std::function<bool()> cond, std::function<void()> action) {
  // The first test and an at-once action run inside the caller's code: their errors go to it.
  if (!cond || cond()) {
    if (action) action();
    return {};
  }
  // An object that cannot hold the wait drops the action. The empty handle is the same as the one
  // returned after an action that ran at once.
  if (!IsAlive(&obj) || obj.isDestroying() || !obj.activeInHierarchy()) return {};
  auto& s = S();
  detail::CondWait w;
  w.id = ++s.nextWaitId;
  w.obj = &obj;
  w.cond = std::move(cond);
  w.action = std::move(action);
  w.createdFrame = s.time.frameCount;
  s.waits.push_back(std::move(w));
  return WaitHandle{s.waits.back().id};
}

void CancelWait(WaitHandle handle) {
  for (auto& w : S().waits) {
    if (w.id == handle.id) w.dead = true;
  }
}

bool IsWaitPending(WaitHandle handle) {
  if (!handle) return false;
  for (const auto& w : S().waits) {
    if (w.id == handle.id) return !w.dead;
  }
  return false;
}

// ---------------------------------------------------------------- Engine

namespace {
// Clears the flag even when an exception leaves Tick, which would otherwise refuse every later
// frame.
struct FrameScope {
  FrameScope() { S().inFrame = true; }
  ~FrameScope() { S().inFrame = false; }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
};
}  // namespace

void Engine::Tick(float dt) {
  auto& s = S();
  if (s.inFrame) throw InvalidOperationError("Engine::Tick called from inside a frame");
  // A positive fixedStep replaces the caller's value but still goes through the limits below, so
  // game time never runs backwards.
  if (s.time.fixedStep > 0.0f) dt = s.time.fixedStep;
  if (!(dt > 0.0f)) dt = 0.0f;  // also NaN
  dt = std::min(dt, Time::kMaxDeltaTime);

  // Built only after the inFrame test: a refused nested call must not run the destructor that
  // clears the outer frame's flag.
  FrameScope scope;
  s.time.deltaTime = dt;
  s.time.time += dt;
  s.time.frameCount += 1;

  {
    {
      std::lock_guard<std::mutex> lock(s.postedMutex);
      // Swapped under the lock and run outside it, so a posted function can post again without
      // deadlocking; that call waits for the next frame.
      s.postedScratch.swap(s.posted);
    }
    for (auto& fn : s.postedScratch) InvokeGuarded("posted call", fn);
    s.postedScratch.clear();
  }
  if (s.scenePending) {
    // Copied because LoadSceneImmediately takes a reference and clears pendingScene while it still
    // needs the name.
    const std::string name = s.pendingScene;
    InvokeGuarded("scene load", [&] { EngineAccess::LoadSceneImmediately(name); });
  }
  EngineAccess::RunStarts();
  EngineAccess::RunUpdates(false);
  EngineAccess::RunRoutines();
  EngineAccess::RunWaits();
  EngineAccess::RunInvokes();
  EngineAccess::RunUpdates(true);
  EngineAccess::ProcessDestroy();
  Input::EndFrame();
}

void Engine::Tick() {
  const auto& t = S().time;
  // Without a fixed step, a target rate of 30 gives 1/30 s; zero or a negative rate falls back to
  // 60.
  float dt =
      t.fixedStep > 0.0f ? t.fixedStep : 1.0f / static_cast<float>(t.targetFrameRate > 0 ? t.targetFrameRate : 60);
  Tick(dt);
}

void Engine::ResetForTests() {
  auto& s = S();
  EngineAccess::DestroyAllNow(false);
  s.activeScene.clear();
  s.pendingScene.clear();
  s.scenePending = false;
  {
    std::lock_guard<std::mutex> lock(s.postedMutex);
    s.posted.clear();
  }
  s.exceptionHook = nullptr;
  s.changed = true;
  s.inFrame = false;
  detail::ResetTime();
  detail::ResetInput();
  detail::ResetRandom();
  detail::ResetLog();
  detail::ResetApplication();
}

bool Engine::SomethingChanged() {
  return S().changed;
}
void Engine::MarkChanged() {
  S().changed = true;
}
std::uint64_t Engine::TurnSerial() {
  return S().turnSerial;
}
void Engine::ClearChanged() {
  S().changed = false;
}

bool Engine::HasPendingWork() {
  auto& s = S();
  if (s.scenePending || !s.destroyObjects.empty() || !s.destroyComponents.empty()) return true;
  {
    std::lock_guard<std::mutex> lock(s.postedMutex);
    if (!s.posted.empty()) return true;
  }
  for (const auto& r : s.routines) {
    if (!r->dead) return true;
  }
  for (const auto& w : s.waits) {
    if (!w.dead) return true;
  }
  for (const auto& inv : s.invokes) {
    if (!inv.dead) return true;
  }
  // Components waiting on inactive or disabled ones do not count, as no frame could start them
  // yet. Plain Update methods are not counted as work either.
  for (Component* c : s.pendingStart) {
    if (c->isActiveAndEnabled()) return true;
  }
  return false;
}

// Zero means a frame is needed now, and infinity that nothing is scheduled. At time 10.0, with a
// routine due at 12.5 and an invoke at 11.0, the result is 1.0.
double Engine::SecondsUntilWork() {
  auto& s = S();
  if (s.scenePending || !s.destroyObjects.empty() || !s.destroyComponents.empty()) return 0.0;
  {
    std::lock_guard<std::mutex> lock(s.postedMutex);
    if (!s.posted.empty()) return 0.0;
  }
  for (Component* c : s.pendingStart) {
    if (c->isActiveAndEnabled()) return 0.0;
  }
  for (const auto& w : s.waits) {
    if (!w.dead) return 0.0;  // its condition is asked every frame
  }
  const double now = s.time.time;
  double next = std::numeric_limits<double>::infinity();
  for (const auto& r : s.routines) {
    if (r->dead) continue;
    // The other wait kinds need a look every frame, so no sleep can be promised.
    if (r->wait != detail::WaitKind::Seconds) return 0.0;
    next = std::min(next, r->resumeAt - now);
  }
  for (const auto& inv : s.invokes) {
    if (!inv.dead) next = std::min(next, inv.due - now);
  }
  return std::max(next, 0.0);
}

bool Engine::inFrame() {
  return S().inFrame;
}

// Meant for other threads: `posted` is reached under postedMutex, and the function runs at the
// start of the next Tick. Empty functions are dropped.
void Engine::PostToMainThread(std::function<void()> fn) {
  if (!fn) return;
  auto& s = S();
  std::lock_guard<std::mutex> lock(s.postedMutex);
  s.posted.push_back(std::move(fn));
}

// ---------------------------------------------------------------- Application

namespace {
RuntimePlatform g_platform = RuntimePlatform::LinuxDesktop;
}

void Application::Quit() {
  S().quit = true;
}
bool Application::isQuitRequested() {
  return S().quit;
}

namespace {
// A function-local static is built on first use, so it is ready even when called during static
// initialization.
std::function<bool()>& ExitWork() {
  static std::function<bool()> busy;
  return busy;
}
}  // namespace

void Application::SetExitWork(std::function<bool()> busy) {
  ExitWork() = std::move(busy);
}
bool Application::HasExitWork() {
  // The first test matters, because calling an empty std::function throws.
  return ExitWork() && ExitWork()();
}
RuntimePlatform Application::platform() {
  return g_platform;
}
void Application::SetPlatformForTests(RuntimePlatform p) {
  g_platform = p;
}

void detail::ResetApplication() {
  S().quit = false;
  g_platform = RuntimePlatform::LinuxDesktop;
}

}  // namespace engine
