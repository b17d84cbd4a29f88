// The sound setting and its button; the background fit.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/media/Audio.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "game/data/PlayerData.h"
#include "game/data/SoundSetting.h"
#include "game/ui/BackgroundFit.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/SoundToggle.h"
#include "game/ui/UiKit.h"

namespace decant {
namespace {

// Checks that sound buttons, the stored setting and its change event stay in step, first on two
// hand-built buttons and then through the taps heard in the real menu and level. A click goes from
// the button through the toggle to the shared setting, whose event brings back the new picture.
// The last test borrows the fixture to check how a background is scaled to the camera's view.
// Tests that loop over cases restart the fixture by hand, so no case inherits the last one's
// state.
class SoundTest : public test::UiTest {
 protected:
  SoundToggle* MakeButton(engine::GameObject* canvas, const char* name, float y) {
    engine::GameObject* go = ui_kit::MakeRect(name, canvas, ui_kit::Place::Centered({0.0f, y}, {80.0f, 80.0f}));
    go->AddComponent<engine::UIImage>();
    auto* button = go->AddComponent<engine::UIButton>();
    auto* sound = go->AddComponent<SoundToggle>();
    sound->parts.onOffSprites = {on, off};
    // Sets the first picture through the handler that later changes use, so the sprites must
    // already be in place.
    sound->OnSoundChanged(SoundSetting::SoundOn());
    button->AddListener([sound] { sound->OnClick(); });
    return sound;
  }
  engine::Sprite Picture(SoundToggle* b) { return b->GetComponent<engine::UIImage>()->sprite; }

  engine::Sprite on = ui_kit::Icon("sound_on");
  engine::Sprite off = ui_kit::Icon("sound_off");
};

TEST_F(SoundTest, FirstLaunchIsOnAndAClickTurnsEveryButtonOff) {
  EXPECT_TRUE(SoundSetting::SoundOn());
  std::vector<bool> announced;
  SoundSetting::SoundChanged.Subscribe([&](bool v) { announced.push_back(v); });
  SoundToggle* a = nullptr;
  SoundToggle* b = nullptr;
  driver->BuildScene([&] {
    engine::GameObject* canvas = engine::CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    a = MakeButton(canvas, "SoundA", 100.0f);
    b = MakeButton(canvas, "SoundB", -100.0f);
  });
  EXPECT_EQ(Picture(a), on);
  EXPECT_EQ(Picture(b), on);

  Press("SoundA");
  // Despite its name, the key holds 0 for sound off and 1 for sound on. The fallback of -1 tells a
  // missing key from a stored 0.
  EXPECT_EQ(PlayerData::GetInt("IsAudioMute", -1), 0);
  EXPECT_FALSE(SoundSetting::SoundOn());
  // One click gives one announcement, however many buttons follow it.
  EXPECT_EQ(announced, std::vector<bool>{false});
  EXPECT_EQ(Picture(a), off);
  EXPECT_EQ(Picture(b), off);

  // An inactive button misses the change and keeps its old picture.
  b->gameObject()->SetActive(false);
  Press("SoundA");
  EXPECT_EQ(PlayerData::GetInt("IsAudioMute", -1), 1);
  EXPECT_EQ(Picture(a), on);
  EXPECT_EQ(Picture(b), off);
}

TEST_F(SoundTest, WritingTheCurrentValueStoresAndAnnouncesNothing) {
  int events = 0;
  SoundSetting::SoundChanged.Subscribe([&](bool) { ++events; });
  SoundSetting::SetSoundOn(true);
  // Checks for the key itself, since a missing key also reads as on.
  EXPECT_FALSE(PlayerData::HasKey("IsAudioMute"));
  EXPECT_EQ(events, 0);
  // A stored value other than 0 or 1 reads as off; the next toggle stores 1.
  PlayerData::SetInt("IsAudioMute", 2);
  EXPECT_FALSE(SoundSetting::SoundOn());
  SoundSetting::SetSoundOn(!SoundSetting::SoundOn());
  EXPECT_EQ(PlayerData::GetInt("IsAudioMute", -1), 1);
  // The one event comes from the toggle; writing 2 straight into the player data raised none.
  EXPECT_EQ(events, 1);
}

// Every press of a button of the game taps once while sound is on, never
// while it is off: a menu button, a top-bar icon and a popup's button.
TEST_F(SoundTest, EveryButtonPressTapsOnceOnlyWhileSoundIsOn) {
  for (const bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn);
    // The fixture is already set up when the body starts, so each pass tears down first; the
    // framework's own teardown ends the last pass.
    TearDown();
    SetUp();
    SoundSetting::SetSoundOn(soundOn);
    driver->LoadScene(SceneChanger::kMenuScene);
    driver->Step(5);
    std::vector<int> taps;
    const auto press = [&](const char* name) {
      const int before = engine::Audio::playCount();
      Press(name);
      // Counted before the 40 frames below, so sounds started during them are not taken for taps.
      taps.push_back(engine::Audio::playCount() - before);
      driver->Step(40);
    };
    press("PlayButton");
    OpenLevel(2);
    press("LevelsButton");
    press("PauseContinueButton");
    EXPECT_EQ(taps, std::vector<int>(3, soundOn ? 1 : 0));
  }
}

TEST_F(SoundTest, BackgroundCoversTheView) {
  struct Case {
    engine::Vec2 spriteSize;
    int screenW, screenH;
    float scale;
  };
  // An orthographic size of 5 makes the view 10 units high, and 5.625 wide at 540 by 960. The 10
  // by 20 sprite needs 0.5625 for the width and 0.5 for the height; the larger wins, so no edge is
  // left bare.
  for (const Case c : {Case{{10.0f, 20.0f}, 540, 960, 0.5625f}, Case{{10.0f, 10.0f}, 540, 960, 1.0f},
                       Case{{10.0f, 10.0f}, 960, 540, 960.0f / 540.0f}}) {
    SCOPED_TRACE(c.scale);
    TearDown();
    SetUp();
    engine::Screen::SetSize(c.screenW, c.screenH);
    BackgroundFit* fit = nullptr;
    driver->BuildScene([&] {
      engine::GameObject* cam = engine::CreateGameObject("Camera");
      cam->tag = engine::Camera::kMainTag;
      cam->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
      engine::GameObject* bg = engine::CreateGameObject("Background");
      bg->AddComponent<engine::SpriteRenderer>(engine::Sprites::Get("square"))->size = c.spriteSize;
      fit = bg->AddComponent<BackgroundFit>();
    });
    driver->Step(1);
    EXPECT_NEAR(fit->gameObject()->localScale().x, c.scale, 1e-5);
    EXPECT_NEAR(fit->gameObject()->localScale().y, c.scale, 1e-5);
    EXPECT_EQ(fit->gameObject()->position(), (engine::Vec3{0.0f, 0.0f, 0.0f}));
  }
}

}  // namespace
}  // namespace decant
