// What the player sees of the ads: the banner along the bottom, full-screen ads that take
// every tap until closed with their close control, the rewarded countdown.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/media/UI.h"
#include "engine/widgets/ToastQueue.h"
#include "game/services/AdManager.h"
#include "game/services/RewardedVideoButton.h"
#include "sdk/host/SdkHost.h"
#include "tests/services/ServicesFixture.h"

namespace decant {
namespace {

// Runs the ad manager in a headless engine and checks what reaches the screen. Parts are looked up
// by object name, pressed at the middle of their screen rectangle, and judged by visibility,
// geometry, pixels and logged events. Frames or seconds have to pass before each check, since
// loading, showing and closing an ad take effect over time. One group works at the fixture's own
// screen size, the other swaps in a larger driver to compare densities.
class AdsOnScreen : public testing::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    manager = engine::CreateGameObject("Ads")->AddComponent<AdManager>();
  }
  static engine::GameObject* Part(const char* name) { return engine::FindGameObject(name); }
  // False both for an object that does not exist and for one that is inactive, so a closed ad may
  // be either.
  static bool Shown(const char* name) {
    engine::GameObject* g = Part(name);
    return g && g->activeInHierarchy();
  }
  // Presses the centre of the part, then runs one frame so the press is handled. The part has to
  // exist already, because the lookup result is used unchecked.
  void Tap(const char* name) {
    const engine::UIRect r = Part(name)->GetComponent<engine::RectTransform>()->ScreenRect();
    // Outstanding ad callbacks finish first, so the press does not race them.
    sdk::ads::WaitForCallbacks();
    driver->PressAtScreen(r.center());
    Frames(1);
  }
  AdManager* manager = nullptr;
};

TEST_F(AdsOnScreen, TheLoadedBannerIsDrawnAlongTheBottomAndItsLandingScreenCloses) {
  Frames(3);
  ASSERT_TRUE(Shown(sdk::host::kBannerName));
  const engine::UIRect r = Part(sdk::host::kBannerName)->GetComponent<engine::RectTransform>()->ScreenRect();
  // Screen y grows downward, so the lower edge is y + height, and it equals the screen height when
  // the banner touches the bottom.
  EXPECT_FLOAT_EQ(r.y + r.height, static_cast<float>(driver->height()));
  EXPECT_FLOAT_EQ(r.width, static_cast<float>(driver->width()));
  const auto color = engine::Color::FromHex(manager->banner()->content().background);
  // Sampled four rows above the lower edge, at mid-width. Colour channels run from 0 to 1 and
  // pixels from 0 to 255, hence the scaling; a difference of 2 allows for rounding.
  const engine::Rgba8 px = driver->ReadPixels().At(driver->width() / 2, driver->height() - 4);
  EXPECT_NEAR(px.r, color.r * 255.0f, 2.0f);
  EXPECT_NEAR(px.b, color.b * 255.0f, 2.0f);

  Tap(sdk::host::kBannerName);
  ASSERT_TRUE(Shown(sdk::host::kFullScreenName));
  // The banner has to give way while its landing screen is up.
  EXPECT_FALSE(Shown(sdk::host::kBannerName));
  Tap(sdk::host::kCloseButtonName);
  Frames(2);
  EXPECT_FALSE(Shown(sdk::host::kFullScreenName));
  EXPECT_EQ(CountInfo("HandleAdClosed event received"), 1);
}

// On a denser screen of the same shape the banner takes the same share of it
// and its text stays inside it (its size is in points, not pixels).
class BannerAtDensity : public testing::ServicesFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BannerAtDensity, TakesTheSameShareOfTheScreen) {
  const int k = GetParam();
  // Assigning directly would build the new driver before destroying the old one, whose cleanup
  // would then undo the new size.
  driver.reset();  // the old one sets the screen back as it goes
  // Both sides grow by the same factor, so the shape is kept: k = 2 gives 1080 x 1920.
  driver = std::make_unique<engine::HeadlessDriver>(540 * k, 960 * k);
  engine::CreateGameObject("Ads")->AddComponent<AdManager>();
  Frames(3);
  ASSERT_TRUE(engine::FindGameObject(sdk::host::kBannerName)->activeInHierarchy());
  const auto rect = [](const char* name) {
    return engine::FindGameObject(name)->GetComponent<engine::RectTransform>()->ScreenRect();
  };
  const engine::UIRect banner = rect(sdk::host::kBannerName);
  // The expected heights are 81, 162 and 243 pixels for k = 1, 2 and 3.
  EXPECT_NEAR(banner.height, 81.0f * static_cast<float>(k), 0.5f);  // 15 % of 540 points
  for (const char* label : {"AdBannerTitle", "AdBannerBody"}) {
    const engine::UIRect r = rect(label);
    EXPECT_GE(r.y, banner.y - 0.5f) << label;
    EXPECT_LE(r.y + r.height, banner.y + banner.height + 0.5f) << label;
  }
}

INSTANTIATE_TEST_SUITE_P(Densities, BannerAtDensity, ::testing::Values(1, 2, 3));

TEST_F(AdsOnScreen, AFullScreenAdTakesEveryTapUntilItsCloseControlIsUsed) {
  Seconds(1.2f);
  manager->ShowInterstitial();
  Frames(1);
  ASSERT_TRUE(Shown(sdk::host::kFullScreenName));
  // The middle of a 540 x 960 screen, away from the close control. The hit has to be the
  // full-screen object itself, so nothing beneath it can receive the tap.
  engine::GameObject* hit = engine::UI::HitTest({270.0f, 480.0f});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->name, sdk::host::kFullScreenName);
  Tap(sdk::host::kCloseButtonName);
  Frames(2);
  EXPECT_FALSE(Shown(sdk::host::kFullScreenName));
  EXPECT_EQ(CountInfo("HandleInterstitialClosed event received"), 1);
}

TEST_F(AdsOnScreen, TheRewardedVideoCountsDownEarnsAndClosesByItself) {
  auto* button = engine::CreateGameObject("Undo")->AddComponent<RewardedVideoButton>();
  int rewards = 0;
  button->onRewarded.push_back([&] { ++rewards; });
  Seconds(2.2f);
  button->OnClick();
  Frames(1);
  ASSERT_TRUE(Shown(sdk::host::kFullScreenName));
  auto* countdown = Part("AdCountdown")->GetComponent<engine::UIText>();
  // The length comes from the ad being shown, so the test holds for whatever countdown the content
  // sets.
  const double seconds = sdk::ads::CurrentFullScreen()->content().countdownSeconds;
  EXPECT_EQ(countdown->text, "Reward in " + std::to_string(static_cast<int>(seconds)) + " s");
  // Stops half a second before the end. The label rounds up, so 0.5 s left still reads 1, and no
  // reward has been given yet.
  Seconds(static_cast<float>(seconds) - 0.5f);
  EXPECT_TRUE(Shown(sdk::host::kFullScreenName));
  EXPECT_EQ(countdown->text, "Reward in 1 s");
  EXPECT_EQ(rewards, 0);
  // Goes half a second past the end: the ad closes without a tap and the reward handler has run
  // exactly once.
  Seconds(1.0f);
  EXPECT_FALSE(Shown(sdk::host::kFullScreenName));
  EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace decant
