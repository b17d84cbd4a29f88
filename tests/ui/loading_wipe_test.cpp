// The loading panel's wipe: its columns fill the screen by the time the next
// scene is asked for, at either speed, name where the player is going, and
// drain away over the new scene.
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/media/UI.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/ui/LoadingWipe.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/SceneChanger.h"

namespace decant {
namespace {

TEST(LoadingWipeFill, EmptyAtTheStartFullBeforeTheEndAndLeftColumnsFirst) {
  for (const int count : {1, 5, 12}) {
    SCOPED_TRACE(count);
    float before = -1.0f;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(LoadingWipe::Fill(0.0f, i, count, 0.12f), 0.0f);
      EXPECT_EQ(LoadingWipe::Fill(0.99f, i, count, 0.12f), 1.0f) << "column " << i << " not full when the scene goes";
      const float mid = LoadingWipe::Fill(0.5f, i, count, 0.12f);
      if (i > 0) {
        EXPECT_LE(mid, before);
      }
      before = mid;
    }
    if (count > 1) {
      EXPECT_LT(LoadingWipe::Fill(0.5f, count - 1, count, 0.12f), LoadingWipe::Fill(0.5f, 0, count, 0.12f));
    }
  }
}

class LoadingWipeTest : public test::UiTest {};

// At both speeds the scene change happens behind a full cover, under the
// level's name, and the cover then drains off the new scene.
TEST_F(LoadingWipeTest, TheSceneChangesBehindAFullCoverAtEitherSpeed) {
  for (const float speed : {1.0f, 5.0f}) {
    SCOPED_TRACE(speed);
    TearDown();
    SetUp();
    driver->LoadScene(SceneChanger::kMenuScene);
    driver->Step(2);
    LoadingPanel* loading = PopupHolder::GetLoadingPanel();
    ASSERT_NE(loading, nullptr);
    auto* wipe = loading->GetComponent<LoadingWipe>();
    ASSERT_NE(wipe, nullptr);
    decant::LevelToPlay next;
    next.level = LevelStore::LoadLevel(GameDifficulty::Easy, 2);
    SceneChanger::GoToGameScene(next, true, speed);
    int frames = 0;
    float coverAtRequest = -1.0f;
    while (frames < 120 && coverAtRequest < 0.0f) {
      driver->Step(1);
      ++frames;
      if (engine::SceneManager::isLoadPending()) coverAtRequest = wipe->Coverage();
    }
    EXPECT_EQ(coverAtRequest, 1.0f);
    EXPECT_EQ(wipe->parts.caption->text, "Level 2") << "centred without the label's leading blank";
    // The show takes the clip's half second at speed 1, a fifth of it at speed 5.
    EXPECT_NEAR(static_cast<float>(frames), 30.0f / speed, 2.0f);
    ASSERT_TRUE(StepUntil([loading] { return !loading->IsShown(); }, 120));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), SceneChanger::kGameScene);
  }
}

}  // namespace
}  // namespace decant
