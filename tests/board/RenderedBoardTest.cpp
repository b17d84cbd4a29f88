// The board in the real headless driver: drawn frames and taps that meet the UI.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/HeadlessDriver.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"
#include "tests/board/BoardFixture.h"

namespace decant::testing {
namespace {

class RenderedBoardTest : public ::testing::Test {
 protected:
  // Both settings are global to the process, so they are set again before each test: preferences
  // go to memory, and a pause left by an earlier test is cleared.
  void SetUp() override {
    engine::Prefs::UseInMemoryForTests();
    PlayerData::IsPaused = false;
  }
  // The level must be in PlayerData before the scene is built. `extra` runs after BuildBoard
  // within the same scene build, so its objects exist by the first step.
  Board* Open(engine::HeadlessDriver& driver, const Columns& columns, std::function<void()> extra = {}) {
    PlayerData::levelToPlay = decant::LevelToPlay{GameDifficulty::Easy, MakeLevelRecord(columns)};
    driver.BuildScene([extra] {
      BuildBoard();
      if (extra) extra();
    });
    driver.Step();
    return Board::Instance;
  }
  static engine::Vec2 Screen(engine::Vec2 world) {
    const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0.0f});
    return {s.x, s.y};
  }
  // Each channel may differ by less than 12 of 255, and alpha is ignored: 0.5 becomes 127.5, so
  // 116 to 139 pass.
  static bool Near(engine::Rgba8 a, engine::Color c) {
    auto ch = [](std::uint8_t v, float f) { return std::abs(static_cast<float>(v) - f * 255.0f) < 12.0f; };
    return ch(a.r, c.r) && ch(a.g, c.g) && ch(a.b, c.b);
  }
};

TEST_F(RenderedBoardTest, StreamOfTheLiquidsColourJoinsTheTubesWhileItFlows) {
  engine::HeadlessDriver driver;
  Board* board = Open(driver, {{1, 1, 1}, {}, {2}});
  driver.PressAtWorld(board->TapPoint(0));
  driver.PressAtWorld(board->TapPoint(1));
  Tube* target = board->Tubes()[1];
  Tube* source = board->Tubes()[0];
  // The wait stops at the first step with an active stream, and after 120 steps at the latest, so
  // a pour that never starts cannot hang the test.
  for (int i = 0; i < 120 && !source->parts.stream->gameObject()->activeSelf(); ++i) driver.Step();
  driver.Step(6);  // a little liquid has arrived
  const engine::Color liquid = source->TopLayer()->Body()->color;
  const engine::Image frame = driver.ReadPixels();
  // Half-way between the lip and the target's mouth the stream falls straight down.
  const engine::Vec3 t = target->gameObject()->position();
  // TransformPoint applies the target's own scale and position, so the sampled height follows the
  // tube's layout.
  const engine::Vec2 mid = Screen({t.x, target->gameObject()->TransformPoint({0.0f, 4.8f, 0.0f}).y});
  EXPECT_TRUE(Near(frame.At(static_cast<int>(mid.x), static_cast<int>(mid.y)), liquid));
  // And beside it there is only the background.
  const engine::Vec2 beside = Screen({t.x + 0.5f, target->gameObject()->TransformPoint({0.0f, 4.8f, 0.0f}).y});
  // Without this check, a frame filled with the liquid's colour would pass too.
  EXPECT_FALSE(Near(frame.At(static_cast<int>(beside.x), static_cast<int>(beside.y)), liquid));
}

TEST_F(RenderedBoardTest, APressOnAControlDoesNotReachTheTubeBelow) {
  engine::HeadlessDriver driver;
  int clicks = 0;
  Board* board = Open(driver, {{1, 1}, {2}}, [&clicks] {
    auto* canvas = engine::CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* panel = engine::CreateGameObject("Cover", canvas);
    // Stretched over the whole canvas, the panel covers tube 0 wherever the layout puts it.
    panel->AddComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::UIImage>()->color = engine::Color{0, 0, 0, 0.01f};
    panel->AddComponent<engine::UIButton>()->AddListener([&clicks] { ++clicks; });
  });
  driver.PressAtWorld(board->TapPoint(0));
  // The counted click proves that the press landed, so the unlifted tube below is not merely a
  // missed tap.
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(board->Tubes()[0]->IsLifted());
}

}  // namespace
}  // namespace decant::testing
