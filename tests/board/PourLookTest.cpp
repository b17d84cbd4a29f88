// How a pour looks and paces: the stream from the lip to the rising surface,
// thin as it starts and stops, the splash where it lands, the sway of the
// liquid that stops or receives, the two pour speeds, and the extra tube
// gliding in.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/media/PolygonRenderer.h"
#include "engine/media/SpriteRenderer.h"
#include "game/board/LevelSurfaces.h"
#include "game/board/LiquidLayer.h"
#include "game/board/PourStream.h"
#include "game/data/PourSpeedSetting.h"
#include "game/data/SymbolSetting.h"
#include "tests/board/BoardFixture.h"

namespace decant::testing {
namespace {

using PourLookTest = BoardFixture;

constexpr int R = 0;
constexpr int B = 1;

// A tube's parts stack as they should: its liquid, then the surface line, the
// symbols and the stream and splash that land in it, then the glass over all.
// The splash shows from the moment the stream lands: the ripple and two drops,
// each outline counter-clockwise; before it lands, or with no stream, nothing.
TEST(Splash, ShowsFromTheLandingOnAsCounterClockwiseOutlines) {
  const SplashLook look;
  EXPECT_TRUE(SplashAt(-0.01f, 1.0f, look).empty());
  EXPECT_TRUE(SplashAt(0.2f, 0.0f, look).empty());
  for (const float t : {0.0f, 0.2f, 0.7f}) {
    SCOPED_TRACE(t);
    const auto parts = SplashAt(t, 1.0f, look);
    ASSERT_EQ(parts.size(), 3u);
    for (const auto& part : parts) {
      ASSERT_GE(part.size(), 3u);
      float twiceArea = 0.0f;
      for (std::size_t i = 0; i < part.size(); ++i) {
        const engine::Vec2& a = part[i];
        const engine::Vec2& b = part[(i + 1) % part.size()];
        twiceArea += a.x * b.y - b.x * a.y;
      }
      EXPECT_GT(twiceArea, 0.0f);
    }
  }
}

TEST_F(PourLookTest, TheSurfaceSymbolsAndStreamDrawBetweenTheLiquidAndTheGlass) {
  SymbolSetting::SetOn(true);
  Build({{R, R}, {B}});
  const Tube* t = TubeAt(0);
  std::map<std::string, std::vector<int>> orders;  // by part
  for (const auto* r : t->gameObject()->GetComponentsInChildren<engine::WorldRenderer>(true)) {
    const std::string& name = r->gameObject()->name;
    orders[name.rfind("Symbol", 0) == 0 ? "Symbol" : name].push_back(r->sortingOrder);
  }
  int liquid = INT_MIN;
  for (const LiquidLayer* layer : t->Layers()) {
    liquid = std::max(liquid, layer->GetComponent<engine::PolygonRenderer>()->sortingOrder);
  }
  ASSERT_EQ(orders.count("Glass"), 1u);
  const int glass = orders["Glass"].front();
  for (const char* part : {"Surface", "Symbol", "WaterLine", "Splash"}) {
    SCOPED_TRACE(part);
    ASSERT_FALSE(orders[part].empty());
    for (int order : orders[part]) {
      EXPECT_GT(order, liquid);
      EXPECT_LT(order, glass);
    }
  }
}

TEST_F(PourLookTest, TheStreamFallsToTheRisingSurfaceAndThinsAtBothEnds) {
  // One red layer waits in the target, so its surface stands well above its floor.
  Build({{R, R}, {R}, {B}});
  Tube* s = TubeAt(0);
  Tube* t = TubeAt(1);
  auto* levels = t->GetComponent<LevelSurfaces>();
  engine::GameObject* stream = s->parts.stream->gameObject();
  Tap(0);
  Tap(1);
  int flowFrames = 0, landedFrames = 0, splashFrames = 0;
  float firstWidth = 0.0f, widest = 0.0f, lastWidth = 0.0f;
  for (int i = 0; i < 200 && board->AnyPourRunning(); ++i) {
    Step();
    if (!stream->activeInHierarchy()) continue;
    ++flowFrames;
    const float top = stream->position().y;
    const float bottom = top - stream->localScale().y;
    const float surface = levels->SurfaceHeight();
    const float lip =
        (s->gameObject()->rotation().AngleZDegrees() < 0 ? s->parts.rightLip : s->parts.leftLip)->position().y;
    EXPECT_NEAR(stream->position().x, t->gameObject()->position().x, 1e-4f);
    EXPECT_LE(top, lip + 1e-4f);
    EXPECT_GE(bottom, surface - 1e-4f) << "the stream never runs below the surface, frame " << flowFrames;
    if (std::fabs(bottom - surface) < 1e-4f) {
      ++landedFrames;
      EXPECT_GT(surface, t->gameObject()->position().y + 0.5f) << "the surface, not the floor";
    }
    const float width = stream->localScale().x;
    if (flowFrames == 1) firstWidth = width;
    widest = std::max(widest, width);
    lastWidth = width;
    for (const engine::PolygonRenderer* part : s->parts.splash) splashFrames += part->points().empty() ? 0 : 1;
  }
  // The flow lasts 24 frames; the first and the last few the liquid is in the air.
  EXPECT_EQ(flowFrames, 23);
  EXPECT_GE(landedFrames, 15);
  EXPECT_LT(landedFrames, flowFrames);
  EXPECT_FLOAT_EQ(widest, 1.0f);
  EXPECT_LT(firstWidth, 0.6f);
  EXPECT_LT(lastWidth, 0.6f);
  EXPECT_GT(splashFrames, 0);
  for (const engine::PolygonRenderer* part : s->parts.splash) EXPECT_TRUE(part->points().empty()) << "gone after";
  EXPECT_FALSE(stream->activeSelf());
  EXPECT_EQ(Contents(t), (Stack{{R, 3.0f}}));
}

TEST_F(PourLookTest, TheLiquidThatReceivesOrStopsSwaysAndSettlesLevel) {
  Build({{B, R, R}, {R}, {B}});
  auto* source = TubeAt(0)->GetComponent<LevelSurfaces>();
  auto* target = TubeAt(1)->GetComponent<LevelSurfaces>();
  Tap(0);
  Tap(1);
  bool targetSwayed = false;
  while (board->AnyPourRunning()) {
    Step();
    targetSwayed = targetSwayed || std::fabs(target->SwayDegrees()) > 1.0f;
  }
  EXPECT_TRUE(targetSwayed);
  EXPECT_TRUE(source->IsSloshing()) << "the source sways as it stops at home";
  Step(40);
  for (LevelSurfaces* levels : {source, target}) {
    EXPECT_FALSE(levels->IsSloshing());
    EXPECT_EQ(levels->SwayDegrees(), 0.0f);
    // Settled: the surface line is level again.
    const auto& line = levels->parts.surfaceLine->points();
    ASSERT_FALSE(line.empty());
    float low = line[0].y, high = line[0].y;
    for (const engine::Vec2& p : line) {
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
    EXPECT_NEAR(high - low, levels->parts.surfaceLineWidth / TubeAt(0)->gameObject()->lossyScale().y, 1e-4f);
  }
}

// The sway is the board tuning's: every tube takes its angle, time and swings.
TEST_F(PourLookTest, TheSwayIsTheBoardTunings) {
  BoardTuning tuning = LoadBoardTuning();
  tuning.pour.sloshAngle = 9.0f;
  tuning.pour.sloshTime = 0.8f;
  tuning.pour.sloshCycles = 2.5f;
  PlayerData::levelToPlay = decant::LevelToPlay{GameDifficulty::Easy, MakeLevelRecord({{R}, {}})};
  board = BuildBoard(tuning);
  Step();
  board->AddTube();
  for (const Tube* t : board->Tubes()) {
    const SurfaceParts& parts = t->GetComponent<LevelSurfaces>()->parts;
    EXPECT_EQ(parts.sloshAngle, 9.0f);
    EXPECT_EQ(parts.sloshTime, 0.8f);
    EXPECT_EQ(parts.sloshCycles, 2.5f);
  }
}

TEST_F(PourLookTest, QuickPourTakesAboutASecondAndAPourKeepsThePaceItStartedWith) {
  struct Case {
    bool quick;
    bool switchMidway;
    int frames;  // from the tap on the target to the release, at 60 frames a second
  };
  // Normal: approach 20 frames, tilt 30, flow 24, straighten 30, return 20,
  // each stage starting in the frame the previous one ends.
  for (const Case c : {Case{false, false, 119}, Case{true, false, 60}, Case{false, true, 119}}) {
    SCOPED_TRACE(std::string(c.quick ? "quick" : "normal") + (c.switchMidway ? ", switched mid-pour" : ""));
    engine::Engine::ResetForTests();
    PourSpeedSetting::SetQuick(c.quick);
    Build({{R, R}, {}, {B}});
    Tap(0);
    Tap(1);
    int frames = 0;
    for (; frames < 400 && board->AnyPourRunning(); ++frames) {
      if (c.switchMidway && frames == 10) PourSpeedSetting::SetQuick(!c.quick);
      Step();
    }
    EXPECT_NEAR(frames, c.frames, c.quick ? 6 : 0);
    EXPECT_EQ(Contents(TubeAt(1)), (Stack{{R, 2.0f}}));
    PourSpeedSetting::SetQuick(false);
  }
}

TEST_F(PourLookTest, TheExtraTubeSlidesInAndTheOthersGlideToTheirNewPlaces) {
  Build({{R, R}, {B}, {R}, {B}});
  const float halfView = board->parts.camera->orthographicSize * 540.0f / 960.0f;
  std::vector<engine::Vec2> before;
  for (const Tube* tube : board->Tubes()) before.push_back(Pos(tube));
  board->AddTube();
  float width = 0.0f;
  const std::vector<engine::Vec2> slots = board->TubePositions(5, width);
  // The new tube comes in from the right edge of the screen, along its row.
  const engine::Vec2 entry = Pos(TubeAt(4));
  EXPECT_GT(entry.x + board->parts.tubeFootprint.halfWidth, halfView);
  EXPECT_FLOAT_EQ(entry.y, slots[4].y);
  Step();
  EXPECT_LT(Pos(TubeAt(4)).x, entry.x);
  EXPECT_GT(Pos(TubeAt(4)).x, slots[4].x);
  int moving = 0;
  for (std::size_t i = 0; i < 4; ++i) moving += Pos(TubeAt(i)) != slots[i] && Pos(TubeAt(i)) != before[i] ? 1 : 0;
  EXPECT_GT(moving, 0);
  EXPECT_FALSE(board->IsAtRest());
  // Each lands exactly on its slot when the glide time is up.
  Step(static_cast<int>(std::ceil(board->parts.glideTime * 60.0f)));
  EXPECT_TRUE(board->IsAtRest());
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Pos(TubeAt(i)), slots[i]) << i;
}

// Drawing orders of what a tube shows now, but its shadow on the table.
std::vector<int> ShownOrders(const Tube* t) {
  std::vector<int> orders;
  for (const auto* r : t->gameObject()->GetComponentsInChildren<engine::WorldRenderer>(false)) {
    if (r != t->parts.shadow && r->isVisible()) orders.push_back(r->sortingOrder);
  }
  return orders;
}

TEST_F(PourLookTest, ATubeGlidingToTheOtherRowPassesBehindTheOthers) {
  Build({{R, R}, {B}, {R}, {B}});
  std::vector<engine::Vec2> before;
  for (const Tube* tube : board->Tubes()) before.push_back(Pos(tube));
  const std::vector<int> usual = ShownOrders(TubeAt(0));
  board->AddTube();
  float width = 0.0f;
  const std::vector<engine::Vec2> slots = board->TubePositions(5, width);
  std::size_t crossing = before.size();
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (slots[i].y != before[i].y) crossing = i;
  }
  ASSERT_LT(crossing, before.size()) << "a tube changes rows";
  Step(3);
  int lowestOfOthers = 1 << 30, highestOfOthers = -(1 << 30);
  for (std::size_t i = 0; i < board->Tubes().size(); ++i) {
    if (i == crossing) continue;
    EXPECT_FALSE(TubeAt(i)->IsBehind()) << i;
    for (int order : ShownOrders(TubeAt(i))) {
      lowestOfOthers = std::min(lowestOfOthers, order);
      highestOfOthers = std::max(highestOfOthers, order);
    }
  }
  const std::vector<int> crossingOrders = ShownOrders(TubeAt(crossing));
  ASSERT_FALSE(crossingOrders.empty());
  EXPECT_LT(*std::max_element(crossingOrders.begin(), crossingOrders.end()), lowestOfOthers);
  // Above the others' shadows on the table.
  EXPECT_GT(*std::min_element(crossingOrders.begin(), crossingOrders.end()),
            TubeAt(crossing == 0 ? 1 : 0)->parts.shadow->sortingOrder);
  Settle();
  EXPECT_FALSE(TubeAt(crossing)->IsBehind());
  EXPECT_EQ(ShownOrders(TubeAt(crossing)), usual) << "drawn as the others again once it has landed";
}

}  // namespace
}  // namespace decant::testing
