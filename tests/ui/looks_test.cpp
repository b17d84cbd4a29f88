// What the screens' own widgets draw: balanced line breaks of a title, the
// reward offer's title over two even lines, the tutorial line, the icons'
// parts, the level list's header counts, its milestone marks and its columns.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/media/Image.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextFit.h"
#include "engine/media/UI.h"
#include "engine/widgets/RecyclingScrollList.h"
#include "game/data/LevelResults.h"
#include "game/data/PlayerData.h"
#include "game/ui/LevelList.h"
#include "game/ui/LevelListHeader.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/Scenes.h"
#include "game/ui/PopupHolder.h"
#include "game/ui/RatePrompt.h"
#include "game/ui/RewardOffer.h"
#include "game/ui/SettingSwitch.h"
#include "game/ui/TopBar.h"
#include "game/ui/TextBalance.h"
#include "game/ui/UiKit.h"

namespace decant {
namespace {

using engine::FindGameObject;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool OneWord(const std::string& line) {
  return line.find(' ') == std::string::npos;
}

TEST(TextBalance, LinesAreFewAndEvenWithNoWordLeftAlone) {
  // One unit per character, so a line's width is its length.
  const auto chars = [](const std::string& s) { return static_cast<float>(s.size()); };
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Watch a video for 3 more hints", 40.0f, {"Watch a video for 3 more hints"}},  // fits: unchanged
      {"Watch a video for 3 more hints", 26.0f, {"Watch a video", "for 3 more hints"}},
      {"one two three four five six seven eight", 16.0f, {"one two three", "four five six", "seven eight"}},
      {"a unbreakablewordthatiswide b", 10.0f, {"a unbreakablewordthatiswide b"}},  // left to the label's wrap
      {"two\nlines", 3.0f, {"two", "lines"}},                                       // breaks of its own kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    const std::vector<std::string> lines = Lines(BalanceLines(c.text, c.width, chars));
    EXPECT_EQ(lines, c.lines);
  }
}

// The parts that make each icon read, and the gaps cut into them: the alpha at
// a point of the icon's square (fractions, y down), well inside or outside.
TEST(Icons, DrawTheirPartsAndGaps) {
  struct Case {
    const char* icon;
    float x, y;
    bool filled;
    const char* what;
  };
  const Case cases[] = {
      {"sound_on", 0.2f, 0.5f, true, "the speaker's box"},
      {"sound_on", 0.45f, 0.5f, true, "the speaker's cone"},
      {"sound_off", 0.2f, 0.5f, true, "the speaker's box"},
      {"sound_off", 0.75f, 0.5f, true, "the cross"},
      {"video", 0.2f, 0.5f, true, "the camera's body"},
      {"video", 0.36f, 0.5f, false, "the play mark cut from the body"},
      {"video", 0.85f, 0.5f, true, "the lens"},
      {"lock", 0.5f, 0.65f, false, "the keyhole"},
      {"lock", 0.3f, 0.65f, true, "the lock's body"},
      {"home", 0.5f, 0.78f, false, "the door"},
      {"home", 0.3f, 0.7f, true, "the wall"},
      {"star", 0.5f, 0.54f, true, "the star's middle"},
      {"star", 0.32f, 0.3f, false, "the notch left of its top point"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.icon) + ": " + c.what);
    const engine::Image& image = ui_kit::Icon(c.icon).texture().image();
    ASSERT_FALSE(image.empty());
    const int px = static_cast<int>(c.x * static_cast<float>(image.width()));
    const int py = static_cast<int>(c.y * static_cast<float>(image.height()));
    const engine::Rgba8 at = image.At(px, py);
    EXPECT_EQ(at.a, c.filled ? 255 : 0);
    // White where drawn, so the tint a button gives it is its colour.
    if (c.filled) {
      EXPECT_TRUE(at.r == 255 && at.g == 255 && at.b == 255);
    }
  }
}

class LooksTest : public test::UiTest {};

TEST_F(LooksTest, TheOfferTitleTakesTwoEvenLines) {
  OpenLevel(2);
  auto* offer = FindGameObject("RewardOffer")->GetComponent<RewardOffer>();
  offer->Offer("Watch a video for 3 more hints", {});
  driver->Step(30);
  const std::vector<std::string> lines = Lines(offer->parts.text->text);
  ASSERT_EQ(lines.size(), 2u) << offer->parts.text->text;
  EXPECT_FALSE(OneWord(lines.back())) << offer->parts.text->text;
  offer->OnPressDecline();
}

// The menu's decorative tubes read as layered liquid: neighbouring layers of
// a tube differ in colour.
TEST_F(LooksTest, TheMenuTubesNeighbouringLayersDiffer) {
  driver->LoadScene(SceneChanger::kMenuScene);
  driver->Step(2);
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    engine::GameObject* tube = FindGameObject("MenuTube" + std::to_string(t));
    ASSERT_NE(tube, nullptr);
    std::vector<engine::Color> layers;  // bottom first
    for (const char* name : {"Floor", "Layer1", "Layer2"}) {
      for (engine::GameObject* child : tube->children()) {
        if (child->name == name) layers.push_back(child->GetComponent<engine::UIImage>()->color);
      }
    }
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_NE(layers[0], layers[1]);
    EXPECT_NE(layers[1], layers[2]);
  }
}

// The pause panel's switches: each knob sits inside its track.
TEST_F(LooksTest, EachSwitchsKnobSitsInsideItsTrack) {
  OpenLevel(2);
  Press("LevelsButton");
  PausePanel* pause = PopupHolder::GetPausePanel();
  ASSERT_TRUE(StepUntil([pause] { return pause->CurrentState() == PanelState::Show; }));
  const auto switches = pause->gameObject()->GetComponentsInChildren<SettingSwitch>();
  ASSERT_GE(switches.size(), 3u);
  for (const SettingSwitch* s : switches) {
    SCOPED_TRACE(s->gameObject()->name);
    const engine::UIRect track = s->parts.track->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::UIRect knob = s->parts.knob->ScreenRect();
    EXPECT_GE(knob.x, track.x);
    EXPECT_GE(knob.y, track.y);
    EXPECT_LE(knob.x + knob.width, track.x + track.width);
    EXPECT_LE(knob.y + knob.height, track.y + track.height);
  }
}

// Level 1's tutorial line and the rate prompt's message break into lines that
// each fit as drawn, so the label's own wrap adds none, and the last is not
// one word alone.
TEST_F(LooksTest, LongerLinesLeaveNoWordAlone) {
  OpenLevel(1);
  driver->Step(2);
  const engine::UIText* rateBody = nullptr;  // built hidden
  for (const auto* text : PopupHolder::GetRatePrompt()->GetComponentsInChildren<engine::UIText>(true)) {
    if (text->gameObject()->name == "RateBody") rateBody = text;
  }
  const engine::UIText* labels[] = {FindGameObject("TutorialText")->GetComponent<engine::UIText>(), rateBody};
  for (const engine::UIText* label : labels) {
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(label->gameObject()->name);
    const float width = label->GetComponent<engine::RectTransform>()->sizeDelta.x;
    const float scale = label->gameObject()->GetComponentInParent<engine::Canvas>()->scaleFactor();
    const std::vector<std::string> lines = Lines(label->text);
    ASSERT_GT(lines.size(), 1u) << label->text;
    for (const std::string& line : lines)
      EXPECT_LE(engine::DrawnTextWidth(*label, line, label->fontSize, scale), width);
    EXPECT_FALSE(OneWord(lines.back())) << label->text;
  }
}

// The header reads the store afresh each time the list opens.
TEST_F(LooksTest, TheListHeaderCountsLevelsStarsAndTheNextMilestone) {
  struct Case {
    int finished;
    std::vector<int> newStars;  // best stars stored for the next levels
    const char* levels;
    const char* stars;
    const char* milestone;
    float fill;  // of the bar to the next milestone
  };
  const Case cases[] = {
      {0, {}, "0 / 1490", "0", "50 levels to level 50", 0.0f},
      {3, {3, 2, 1}, "3 / 1490", "6", "47 levels to level 50", 0.06f},
      // Level 4 has a damaged stars value: it counts none.
      {5, {9, 3}, "5 / 1490", "9", "45 levels to level 50", 0.1f},
      {49, {}, "49 / 1490", "9", "1 level to level 50", 0.98f},
      {50, {}, "50 / 1490", "9", "50 levels to level 100", 0.0f},
      {1490, {}, "1490 / 1490", "9", "Every milestone reached", 1.0f},
  };
  int stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finished);
    for (int stars : c.newStars) PlayerData::SetInt(LevelResults::StarsKey(GameDifficulty::Easy, ++stored), stars);
    SetFinished(c.finished);
    OpenLevelList();
    const auto text = [](const char* name) { return FindGameObject(name)->GetComponent<engine::UIText>()->text; };
    EXPECT_EQ(text("LevelsDoneText"), c.levels);
    EXPECT_EQ(text("StarsWonText"), c.stars);
    EXPECT_EQ(text("MilestoneText"), c.milestone);
    EXPECT_NEAR(FindGameObject("MilestoneFill")->GetComponent<engine::RectTransform>()->anchorMax.x, c.fill, 1e-6f);
  }
}

TEST_F(LooksTest, MilestoneLevelsWearTheirMark) {
  SetFinished(45);
  engine::RecyclingScrollList* list = OpenLevelList();
  for (int level : {48, 49, 50, 51, 52}) {
    engine::GameObject* cell = list->CellForIndex(level - 1);
    ASSERT_NE(cell, nullptr) << level;
    EXPECT_EQ(cell->GetComponent<LevelCell>()->parts.milestoneMark->activeSelf(), level == 50) << level;
  }
}

// A wide screen shows more columns, a phone upright keeps four.
TEST_F(LooksTest, TheListTakesMoreColumnsOnAWideScreen) {
  for (const auto& [w, h, wide] :
       {std::tuple{540, 960, false}, std::tuple{960, 540, true}, std::tuple{1080, 1920, false}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    driver.reset();
    driver = std::make_unique<engine::HeadlessDriver>(w, h);
    engine::UI::Reset();
    RegisterGameScenes();
    engine::RecyclingScrollList* list = OpenLevelList();
    driver->Step(2);
    EXPECT_EQ(list->layout.columns > 4, wide) << list->layout.columns;
    // The grid stays inside the screen.
    EXPECT_LE(list->contentSize().x, list->viewportSize().x);
  }
}

}  // namespace
}  // namespace decant
