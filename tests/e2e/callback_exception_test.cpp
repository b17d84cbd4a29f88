// The real game, in this process, played by the autoplay's player while a
// component in the game scene throws from its per-frame callback, a routine and
// a delayed call: play goes on to the end and the crash reporter keeps a report
// of what was thrown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/autoplay/Player.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "game/data/LevelStore.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/Scenes.h"
#include "sdk/ads/Ads.h"
#include "sdk/host/SdkHost.h"
#include "sdk/services/Crash.h"
#include "sdk/services/Dependencies.h"
#include "tests/services/ServicesFixture.h"

namespace decant::e2e {
namespace {

namespace fs = std::filesystem;

int g_thrown = 0;

// Throws now and then from each kind of callback the engine runs.
class Troublemaker : public engine::Component {
 public:
  void Start() override {
    StartRoutine(ThrowLater());
    Invoke([] { Throw("delayed call"); }, 0.3f);
  }
  void Update() override {
    if (++frames_ % 45 == 0) Throw("per-frame update");
  }

 private:
  static void Throw(const std::string& where) {
    ++g_thrown;
    throw std::runtime_error("thrown on purpose from the " + where);
  }
  engine::Routine ThrowLater() {
    co_await engine::WaitSeconds{0.5f};
    Throw("routine");
  }
  int frames_ = 0;
};

class CallbackExceptions : public decant::testing::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    engine::Resources::SetAssetRoot(DECANT_ASSETS);
  }
  void TearDown() override {
    ServicesFixture::TearDown();
    sdk::host::EnableWithoutApp(false);
    engine::Resources::SetAssetRoot({});
  }

  std::string ErrorLog() {
    std::string all;
    for (const auto& line : Errors()) all += line + "\n";
    return all;
  }

  std::string Reports() const {
    std::string all;
    const fs::path folder = sdk::crash::ReportsFolder();
    if (folder.empty() || !fs::exists(folder)) return all;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::ifstream in(e.path());
      all += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
    return all;
  }
};

TEST_F(CallbackExceptions, NeverStopTheGame) {
  RegisterGameScenes();
  engine::SceneManager::Register(SceneChanger::kGameScene, [] {
    BuildGameScene();
    engine::CreateGameObject("Troublemaker")->AddComponent<Troublemaker>();
  });
  g_thrown = 0;
  engine::SceneManager::LoadSceneNow(kStartupScene);

  std::ostringstream lines;
  autoplay::Player player(1, 3, 120.0, lines);
  autoplay::Finger finger;
  for (int frame = 0; frame < 60 * 400 && !player.done(); ++frame) {
    sdk::ads::WaitForCallbacks();
    sdk::WaitForTaskPool();
    autoplay::HeadlessFrame(player, finger);
  }
  RegisterGameScenes();  // the plain game scene again for later tests
  const std::string errors = ErrorLog();

  EXPECT_EQ(player.levelsWon(), 3) << lines.str() << errors;
  EXPECT_EQ(LevelStore::HighestFinished(GameDifficulty::Easy), 3);
  EXPECT_GE(g_thrown, 9);  // three kinds, on each of three boards
  const std::string reports = Reports();
  for (const char* where : {"per-frame update", "routine", "delayed call"}) {
    EXPECT_NE(reports.find(std::string("thrown on purpose from the ") + where), std::string::npos)
        << where << " is not in the crash reports:\n"
        << reports;
    EXPECT_NE(errors.find(where), std::string::npos) << where << " is not on the error log";
  }
}

}  // namespace
}  // namespace decant::e2e
