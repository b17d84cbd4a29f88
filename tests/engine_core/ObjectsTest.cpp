// Scene objects: handlers and their order, activation through the hierarchy, destruction,
// guarded callbacks, templates.
#include <functional>
#include <stdexcept>
#include <thread>

#include "tests/engine_core/Fixture.h"

using namespace engine;
using enginetest::Recorder;
using Journal = std::vector<std::string>;

namespace {

using Objects = enginetest::EngineTest;

// One component carries all the kinds of per-frame work, so a single journal shows how they
// interleave: Update, then routines, then delayed calls, then LateUpdate.
TEST_F(Objects, HandlersRunInFrameOrder) {
  Journal j;
  GameObject* g = CreateGameObject("a");
  auto* r = g->AddComponent<Recorder>(&j);
  EXPECT_EQ(j, (Journal{"Awake", "OnEnable"})) << "creation handlers run inside AddComponent";
  // The journal is passed as a parameter rather than captured. Captures live in the lambda object,
  // which is gone at the end of this statement, while the coroutine goes on using its own
  // parameters in later frames.
  r->StartRoutine([](Journal& jj) -> Routine {
    for (;;) {
      jj.push_back("routine");
      co_await NextFrame{};
    }
  }(j));
  // With no delay the call still waits for the next frame's turn for delayed calls, and it runs
  // once: the second frame has no "invoke".
  r->Invoke([&] { j.push_back("invoke"); }, 0.0f);
  // Drops what was journaled during set-up, so the expected list starts with the first frame.
  j.clear();
  Frames(2);
  EXPECT_EQ(j, (Journal{"Start", "Update", "routine", "invoke", "LateUpdate", "Update", "routine", "LateUpdate"}));
}

TEST_F(Objects, ActivationHandlersFollowTheHierarchyAtOnce) {
  Journal j;
  GameObject* root = CreateGameObject("root");
  GameObject* mid = CreateGameObject("mid", root);
  GameObject* leaf = CreateGameObject("leaf", mid);
  // The middle object carries no recorder, so the journal shows changes passing through it to the
  // leaf.
  root->AddComponent<Recorder>(&j, "root");
  leaf->AddComponent<Recorder>(&j, "leaf");
  leaf->AddComponent<Recorder>(&j, "switched-off")->SetEnabled(false);  // switched off: none of its handlers run below
  mid->SetActive(false);  // leaf has its own mark on but is inactive through mid
  j.clear();

  root->SetActive(false);  // mid already off: only root changes
  EXPECT_EQ(j, (Journal{"root.OnDisable"}));
  j.clear();
  mid->SetActive(true);  // still under an inactive root: nothing runs
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(leaf->activeSelf());
  EXPECT_FALSE(leaf->activeInHierarchy());
  root->SetActive(true);
  // The leaf's handler runs although only the root was switched, because mid was turned on
  // meanwhile. Parents come before their children.
  EXPECT_EQ(j, (Journal{"root.OnEnable", "leaf.OnEnable"}));
  j.clear();
  root->SetActive(true);  // no change, no handlers
  EXPECT_TRUE(j.empty());

  // Moving under an inactive parent counts as a deactivation.
  GameObject* off = CreateGameObject("off");
  off->SetActive(false);
  // The leaf's own mark stays on; it loses its activity only because the new parent is off,
  // whereas mid was active.
  leaf->SetParent(off);
  EXPECT_EQ(j, (Journal{"leaf.OnDisable"}));
}

TEST_F(Objects, StartWaitsForActivityAndComesBeforeTheFirstUpdate) {
  Journal j;
  GameObject* g = CreateGameObject("late");
  g->SetActive(false);
  // Awake runs inside AddComponent even on an inactive object, but OnEnable and Start are held
  // back. The two frames that follow must not add them.
  g->AddComponent<Recorder>(&j);
  Frames(2);
  EXPECT_EQ(j, (Journal{"Awake"}));
  // OnEnable runs inside this call; Start waits for the next frame and comes just ahead of that
  // frame's Update.
  g->SetActive(true);
  Frames(1);
  EXPECT_EQ(j, (Journal{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

// An earlier component's Update can show or hide a later one's object: the later
// one's updates follow its activity within the same frame, and across frames
// whichever way it changed.
TEST_F(Objects, UpdatesFollowActivityChangedBetweenAndDuringAPass) {
  // Counts its own updates and flips the target on the chosen one. The count is raised before the
  // comparison, so it starts at 1 and the default of -1 never matches.
  struct Switch : Component {
    GameObject* target = nullptr;
    int showAt = -1, hideAt = -1, frame = 0;
    void Update() override {
      ++frame;
      if (frame == showAt) target->SetActive(true);
      if (frame == hideAt) target->SetActive(false);
    }
  };
  Journal j;
  // Created before both recorders so that its Update runs first in each frame. Otherwise the
  // target's turn would have passed before the switch acts.
  auto* sw = CreateGameObject("switch")->AddComponent<Switch>();
  GameObject* shown = CreateGameObject("shown");
  GameObject* other = CreateGameObject("other");
  shown->AddComponent<Recorder>(&j, "shown");
  other->AddComponent<Recorder>(&j, "other");
  sw->target = shown;
  // Gets the Start calls out of the way, so that the lists below hold only updates and activity
  // changes.
  Frames(1);                // everything started
  shown->SetActive(false);  // between frames
  j.clear();
  Frames(2);
  EXPECT_EQ(j, (Journal{"other.Update", "other.LateUpdate", "other.Update", "other.LateUpdate"}));
  j.clear();

  // The switch has had three updates by now, so showAt is 4 and the first of the two frames shows
  // the object. There is no second Start, since it already started before it was hidden.
  sw->showAt = sw->frame + 1;  // shown by the switch's next update, before its own
  Frames(2);
  EXPECT_EQ(j, (Journal{"shown.OnEnable", "shown.Update", "other.Update", "shown.LateUpdate", "other.LateUpdate",
                        "shown.Update", "other.Update", "shown.LateUpdate", "other.LateUpdate"}));
  j.clear();

  sw->hideAt = sw->frame + 1;  // and hidden the same way
  Frames(1);
  // Hidden before its turn, the object gets neither Update nor LateUpdate in this frame.
  EXPECT_EQ(j, (Journal{"shown.OnDisable", "other.Update", "other.LateUpdate"}));
}

// Lookups by type follow the object's component list as it changes: one added
// after a miss is found, one destroyed is found until the end of its frame only,
// and a base type finds the first component that is one.
TEST_F(Objects, ComponentLookupsFollowAddsAndRemovals) {
  struct Base : Component {};
  struct Derived : Base {};
  GameObject* g = CreateGameObject("g");
  // Asked before anything is added, so that a remembered miss would make the next lookup fail.
  EXPECT_EQ(g->GetComponent<Base>(), nullptr);
  auto* d = g->AddComponent<Derived>();
  EXPECT_EQ(g->GetComponent<Base>(), d);
  auto* b = g->AddComponent<Base>();
  EXPECT_EQ(g->GetComponent<Base>(), d) << "the first in order, a derived one";
  EXPECT_EQ(g->GetComponent<Derived>(), d);
  Destroy(d);
  EXPECT_EQ(g->GetComponent<Derived>(), d) << "still there until the frame ends";
  Frames(1);
  EXPECT_EQ(g->GetComponent<Derived>(), nullptr);
  // With the derived component gone, the same lookup moves on to the next one that fits.
  EXPECT_EQ(g->GetComponent<Base>(), b);
}

TEST_F(Objects, DestroyRemovesTheTreeAtEndOfFrame) {
  Journal j;
  GameObject* root = CreateGameObject("root");
  GameObject* child = CreateGameObject("child", root);
  GameObject* keeper = CreateGameObject("keeper");
  root->AddComponent<Recorder>(&j, "root");
  auto* childRec = child->AddComponent<Recorder>(&j, "child");
  // Both references are taken while their objects live, and must read as empty once the objects
  // are removed.
  ObjectRef<GameObject> rootRef(root);
  ObjectRef<Recorder> childRef(childRec);

  // Destroys from inside an Update, in the middle of a frame, and checks there that the victim is
  // only marked. The pointer is cleared afterwards because this component goes on updating after
  // the victim is gone.
  struct Killer : Component {
    GameObject* victim = nullptr;
    bool checked = false;
    void Update() override {
      if (!victim) return;
      Destroy(victim);
      checked = IsAlive(victim) && victim->isDestroying();  // still there this frame
      victim = nullptr;
    }
  };
  auto* killer = keeper->AddComponent<Killer>();
  killer->victim = root;
  Frames(1);  // Start + Update, then removal at frame end
  EXPECT_TRUE(killer->checked);
  EXPECT_FALSE(IsAlive(root));
  EXPECT_FALSE(IsAlive(child));
  EXPECT_EQ(rootRef.get(), nullptr);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(FindGameObject("child"), nullptr);
  // Each component: OnDisable then OnDestroy; nothing of them runs after that frame.
  const Journal tail(j.end() - 4, j.end());
  // The last four entries are the removal itself, after this frame's Start and updates. The
  // parent's component is finished before the child's.
  EXPECT_EQ(tail, (Journal{"root.OnDisable", "root.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
  {
    // Objects put into the tree after it was doomed go with it, and know it in their handlers.
    GameObject* doomed = CreateGameObject("doomed");
    GameObject* moved = CreateGameObject("moved");
    Destroy(doomed);
    // Reports through a pointer to a local of the test, because the component itself no longer
    // exists when the result is checked.
    struct Late : Component {
      bool* knew = nullptr;
      void OnDestroy() override { *knew = gameObject()->isDestroying(); }
    };
    bool createdKnew = false, movedKnew = false;
    // Has to come after Destroy: the new child must take on the doomed state from its parent, as
    // must the existing object moved in below.
    GameObject* created = CreateGameObject("created", doomed);
    created->AddComponent<Late>()->knew = &createdKnew;
    moved->AddComponent<Late>()->knew = &movedKnew;
    moved->SetParent(doomed);
    Frames(1);
    EXPECT_FALSE(IsAlive(created));
    EXPECT_FALSE(IsAlive(moved));
    EXPECT_TRUE(createdKnew);
    EXPECT_TRUE(movedKnew);
  }
  // Both recorders are gone, so two more frames must leave the journal at this length.
  const std::size_t n = j.size();
  Frames(2);
  EXPECT_EQ(j.size(), n);
  Destroy(root);  // dangling pointers are ignored
  EXPECT_EQ(keeper->childCount(), 0u);
}

TEST_F(Objects, ObjectsMadeByRemovalHandlersUnderTheRemovedTreeGoWithIt) {
  // Each removal adds one more object below the one being removed, until the count runs out.
  // Starting from 2, g makes an object with 1 left, that one makes an object with 0 left, and the
  // last makes none.
  struct Spawner : Component {
    explicit Spawner(int depth) : left(depth) {}
    int left;
    void OnDestroy() override {
      if (left > 0) CreateGameObject("late", gameObject())->AddComponent<Spawner>(left - 1);
    }
  };
  GameObject* g = CreateGameObject("g");
  g->AddComponent<Spawner>(2);
  Destroy(g);
  // A single frame has to clear the whole chain, including objects that did not exist when the
  // removal began.
  Frames(1);
  EXPECT_EQ(FindGameObject("late"), nullptr);
  // The engine is reset before each test and g was the only root, so anything left in these lists
  // escaped the removal.
  EXPECT_TRUE(AllGameObjects().empty());
  EXPECT_TRUE(AllComponents().empty());
}

TEST_F(Objects, DestroyingOneComponentKeepsTheObject) {
  Journal j;
  GameObject* g = CreateGameObject("g");
  auto* a = g->AddComponent<Recorder>(&j, "a");
  g->AddComponent<Recorder>(&j, "b");
  Destroy(a);
  EXPECT_EQ(g->GetComponent<Recorder>(), a) << "removed only at the end of the frame";
  Frames(1);
  EXPECT_FALSE(IsAlive(a));
  ASSERT_TRUE(IsAlive(g));
  ASSERT_EQ(g->components().size(), 1u);
  // The lookup that returned the first recorder now finds the second.
  EXPECT_EQ(g->GetComponent<Recorder>()->id, "b");
}

TEST_F(Objects, ExceptionInOneComponentDoesNotStopTheOthers) {
  // Fails in both handlers. The counter goes up before the throw, so it shows that Update was
  // called even though it never completed.
  struct Thrower : Component {
    int updates = 0;
    void Start() override { throw InvalidOperationError("bad start"); }
    void Update() override {
      ++updates;
      throw std::out_of_range("bad update");
    }
  };
  struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  // The failing component is created first, so that its exceptions come before the counter's
  // updates and could hold them up.
  auto* t = CreateGameObject("t")->AddComponent<Thrower>();
  auto* c = CreateGameObject("c")->AddComponent<Counter>();
  Frames(2);
  EXPECT_EQ(c->updates, 2);
  EXPECT_EQ(t->updates, 2) << "a failed call is abandoned, the component keeps its next frames";
  // The failed Start is not tried again in the second frame, and it did not keep Update from
  // running in the first.
  EXPECT_EQ(hooked, (std::vector<std::string>{"Start: bad start", "Update: bad update", "Update: bad update"}));
  EXPECT_EQ(errors.size(), 3u);

  // A hook that throws itself is logged, never propagated.
  SetExceptionHook([](const std::string&, const std::exception&) { throw std::runtime_error("hook"); });
  // An int is not a std::exception, so a guard that caught only that type would let it out. The
  // caller learns of the failure from the false result.
  EXPECT_FALSE(InvokeGuarded("OnClick", [] { throw 42; }));
  EXPECT_NE(errors.back().find("hook"), std::string::npos);
}

TEST_F(Objects, TemplateCopiesReferenceTheirOwnParts) {
  struct Tube : Component {
    GameObject* surface = nullptr;
  };
  int built = 0;
  // The function runs once per copy, not at registration, as the count of 2 below shows. Each run
  // creates its own surface, so no pointer has to be redirected from one copy to another.
  Prefabs::Register("tube", [&built] {
    ++built;
    GameObject* root = CreateGameObject("tube");
    GameObject* surface = CreateGameObject("surface", root);
    surface->SetLocalPosition({0, 1, 0});
    root->AddComponent<Tube>()->surface = surface;
    return root;
  });
  GameObject* holder = CreateGameObject("holders");
  // An offset holder makes world and local positions differ: world x 1 under a parent at 10 is
  // local x -9.
  holder->SetPosition({10, 0, 0});
  GameObject* a = Instantiate(Prefabs::Get("tube"), Vec3{1, 2, 0}, Quat::Identity(), holder);
  GameObject* b = Instantiate(Prefabs::Get("tube"), Vec3{3, 2, 0}, Quat::FromAngleZ(90), holder);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(a->parent(), holder);
  EXPECT_EQ(a->position(), (Vec3{1, 2, 0}));  // world placement kept under the parent
  EXPECT_EQ(a->localPosition(), (Vec3{-9, 2, 0}));
  Tube* ta = a->GetComponent<Tube>();
  Tube* tb = b->GetComponent<Tube>();
  EXPECT_EQ(ta->surface->parent(), a);
  EXPECT_EQ(tb->surface->parent(), b);
  EXPECT_NE(ta->surface, tb->surface);
  const Vec3 s = tb->surface->position();  // (0,1) turned by 90 degrees about z
  // b stands at (3,2) and the turned offset is (-1,0), which gives (2,2). The comparison allows a
  // tolerance because the sine and cosine of the angle are rounded.
  EXPECT_NEAR(s.x, 2.0f, 1e-5f);
  EXPECT_NEAR(s.y, 2.0f, 1e-5f);

  // Three different failures: an unknown name, a template without a build function, and one whose
  // function returns null.
  EXPECT_THROW(Prefabs::Get("missing"), std::out_of_range);
  EXPECT_THROW(Instantiate(Prefab{"empty", {}}), std::invalid_argument);
  EXPECT_THROW(Instantiate(Prefab{"null", [] { return static_cast<GameObject*>(nullptr); }}), std::runtime_error);
}

TEST_F(Objects, ChangeFlagAndPendingWork) {
  Frames(1);
  Engine::ClearChanged();
  Frames(1);
  EXPECT_FALSE(Engine::SomethingChanged()) << "an idle frame changes nothing";
  GameObject* g = CreateGameObject("g");
  GameObject* other = CreateGameObject("other");
  Component* part = other->AddComponent<enginetest::Host>();
  // The entries run in this order on the same objects, and each sets a value that differs from the
  // current one: local x goes to 2 after world x was 1, and the angle to 60 after 30. Repeating a
  // value would not be a change.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"position",
       [&] {
         g->SetPosition({1, 0, 0});
       }},
      {"local position",
       [&] {
         g->SetLocalPosition({2, 0, 0});
       }},
      {"rotation", [&] { g->SetRotation(Quat::FromAngleZ(30)); }},
      {"local rotation", [&] { g->SetLocalRotation(Quat::FromAngleZ(60)); }},
      {"scale",
       [&] {
         g->SetLocalScale({2, 2, 1});
       }},
      {"activity", [&] { g->SetActive(false); }},
      {"parent", [&] { g->SetParent(other); }},
      {"a component switched off", [&] { part->SetEnabled(false); }},
  };
  for (const auto& [what, change] : changes) {
    // Cleared every time, so that each change has to raise the flag by itself.
    Engine::ClearChanged();
    change();
    EXPECT_TRUE(Engine::SomethingChanged()) << what;
  }
  // Undoes the "activity" entry. The object now hangs under the other one, which is itself active;
  // only its component was switched off.
  g->SetActive(true);
  // The switched-off component has not been through a frame yet, so its Start has not run, but
  // while it is off that does not count as pending.
  EXPECT_FALSE(Engine::HasPendingWork());
  auto* h = g->AddComponent<enginetest::Host>();
  EXPECT_TRUE(Engine::HasPendingWork()) << "a Start is due";
  Frames(1);
  EXPECT_FALSE(Engine::HasPendingWork());
  h->StartRoutine(Tween(0, 1, 30, {}));
  Engine::ClearChanged();
  Frames(1);
  EXPECT_TRUE(Engine::SomethingChanged()) << "a running tween redraws";
  // A running routine shows up in the change flag only; pending work does not include it.
  EXPECT_FALSE(Engine::HasPendingWork());
}

TEST_F(Objects, CallsPostedFromOtherThreadsRunAtTheNextFrameStart) {
  Journal j;
  CreateGameObject("r")->AddComponent<Recorder>(&j);
  std::thread worker([&j] {
    Engine::PostToMainThread([&j] { j.push_back("posted"); });
    Engine::PostToMainThread([] { throw std::runtime_error("sdk"); });
  });
  // Joining first guarantees that both calls are queued before the frame, and that no other thread
  // is near the journal when the first one writes to it.
  worker.join();
  EXPECT_TRUE(Engine::HasPendingWork());
  // Also catches a call that ran on the worker straight away: its entry would be wiped here and
  // missing from the list below.
  j.clear();
  Frames(1);
  EXPECT_EQ(j, (Journal{"posted", "Start", "Update", "LateUpdate"}));
  // The second posted call throws, yet the frame goes on to the component handlers; the failure
  // reaches the hook under its own label.
  EXPECT_EQ(hooked, (std::vector<std::string>{"posted call: sdk"}));
}

TEST_F(Objects, TickIsNotReentrant) {
  struct Nested : Component {
    void Update() override { Engine::Tick(0.1f); }
  };
  CreateGameObject("n")->AddComponent<Nested>();
  Frames(1);
  // The inner Tick throws, and the guard around Update passes that to the hook. Exactly one entry
  // means that no second frame ran inside the first, as that would have called Update again.
  ASSERT_EQ(hooked.size(), 1u);
  EXPECT_NE(hooked[0].find("inside a frame"), std::string::npos);
}

}  // namespace
