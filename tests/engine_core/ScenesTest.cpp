// Scene loading by name and objects that survive it.
#include <stdexcept>

#include "tests/engine_core/Fixture.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// A scene-spanning controller: the first one created stays for good, later copies remove
// their own object as soon as they are created.
struct Keeper : Component {
  static inline Keeper* instance = nullptr;
  static inline int inits = 0;
  void Awake() override {
    if (!IsAlive(instance)) {
      instance = this;
      DontDestroyOnLoad(gameObject());
      ++inits;
    } else if (instance != this) {
      Destroy(gameObject());
    }
  }
};

class Scenes : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Keeper::instance = nullptr;
    Keeper::inits = 0;
    SceneManager::Register("menu", [] {
      CreateGameObject("menu-root");
      GameObject* k = CreateGameObject("keeper");
      CreateGameObject("keeper-child", k);
      k->AddComponent<Keeper>();
    });
    SceneManager::Register("game", [] { CreateGameObject("board"); });
  }
};

TEST_F(Scenes, RequestReplacesTheSceneFromTheNextFrame) {
  SceneManager::LoadSceneNow("menu");
  EXPECT_EQ(SceneManager::activeSceneName(), "menu");
  GameObject* menuRoot = FindGameObject("menu-root");
  ASSERT_NE(menuRoot, nullptr);

  SceneManager::LoadScene("game");
  EXPECT_TRUE(SceneManager::isLoadPending());
  EXPECT_EQ(SceneManager::activeSceneName(), "menu") << "a request does not load at once";
  EXPECT_TRUE(IsAlive(menuRoot));
  Frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "game");
  EXPECT_FALSE(IsAlive(menuRoot));
  EXPECT_NE(FindGameObject("board"), nullptr);
  // The surviving tree keeps its child.
  GameObject* keeper = FindGameObject("keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->childCount(), 1u);
  EXPECT_EQ(keeper->GetComponent<Keeper>(), Keeper::instance);

  // Back to the menu: its new keeper copy removes itself; the first one stays registered.
  SceneManager::LoadScene("menu");
  Frames(1);
  EXPECT_EQ(Keeper::inits, 1);
  std::vector<GameObject*> keepers;
  for (GameObject* g : AllGameObjects()) {
    if (g->name == "keeper") keepers.push_back(g);
  }
  ASSERT_EQ(keepers.size(), 1u);
  EXPECT_EQ(keepers[0], keeper);
  EXPECT_EQ(FindGameObject("board"), nullptr);

  Engine::ResetForTests();  // what the next test starts from: no scene at all
  EXPECT_EQ(SceneManager::activeSceneName(), "");
  EXPECT_EQ(FindGameObject("keeper"), nullptr);
}

TEST_F(Scenes, ObjectsGoingAwayWithASceneRunTheirHandlersAndStopRoutines) {
  Journal j;
  SceneManager::Register("tracked", [&j] {
    auto* r = CreateGameObject("r")->AddComponent<enginetest::Recorder>(&j);
    r->StartRoutine([](Journal& jj) -> Routine {
      for (;;) {
        co_await NextFrame{};
        jj.push_back("tick");
      }
    }(j));
    r->Invoke([&j] { j.push_back("late call"); }, 0.5f);
  });
  SceneManager::LoadSceneNow("tracked");
  Frames(1);
  SceneManager::LoadScene("game");
  j.clear();
  Frames(40);
  EXPECT_EQ(j, (Journal{"OnDisable", "OnDestroy"}));
}

TEST_F(Scenes, BadRequests) {
  EXPECT_THROW(SceneManager::LoadScene("nowhere"), std::invalid_argument);
  EXPECT_FALSE(SceneManager::isLoadPending());
  struct Loader : Component {
    void Update() override { SceneManager::LoadSceneNow("game"); }
  };
  CreateGameObject("l")->AddComponent<Loader>();
  Frames(1);
  ASSERT_EQ(hooked.size(), 1u) << "loading at once from inside a frame is refused";
}

}  // namespace
