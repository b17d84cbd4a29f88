// The soft shadow under each tube: it stays on the table, under the tube, when
// the tube is lifted or pours, fading as it rises and never turned; it slides
// along with a tube that glides to a new place.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/SpriteRenderer.h"
#include "game/board/TubeShadow.h"
#include "tests/board/BoardFixture.h"

namespace decant::testing {
namespace {

constexpr int R = 0;
constexpr int B = 1;

class TubeShadowTest : public BoardFixture {
 protected:
  static const TubeShadow* ShadowOf(const Tube* t) {
    return t->parts.shadow ? t->parts.shadow->gameObject()->GetComponent<TubeShadow>() : nullptr;
  }
  static bool Drawn(const Tube* t) { return t->parts.shadow->isVisible(); }
  // The shadow's darkness as a share of its darkness under a tube at rest.
  static float Strength(const Tube* t) { return t->parts.shadow->color.a / ShadowOf(t)->parts.color.a; }
  static engine::Vec2 ShadowPos(const Tube* t) {
    const engine::Vec3 p = t->parts.shadow->gameObject()->position();
    return {p.x, p.y};
  }
  // Where the shadow lies under a tube standing at `foot` on the table.
  static engine::Vec2 Under(const Tube* t, engine::Vec2 at) { return {at.x, at.y - ShadowOf(t)->parts.footDrop}; }
  static void ExpectAt(const Tube* t, engine::Vec2 expected) {
    EXPECT_NEAR(ShadowPos(t).x, expected.x, 1e-5f);
    EXPECT_NEAR(ShadowPos(t).y, expected.y, 1e-5f);
  }
};

TEST_F(TubeShadowTest, StaysOnTheTableUnderALiftedTubeAndFadesAsItRises) {
  Build({{R, R}, {R}, {}});
  Tube* tube = TubeAt(0);
  ASSERT_NE(ShadowOf(tube), nullptr) << "the shipped board draws shadows";
  const engine::Vec2 home = Pos(tube);
  const engine::Vec2 rest = Under(tube, home);
  EXPECT_TRUE(Drawn(tube));
  EXPECT_FLOAT_EQ(Strength(tube), 1.0f);
  ExpectAt(tube, rest);

  Tap(0);
  Settle();
  ASSERT_GT(Pos(tube).y, home.y);
  ExpectAt(tube, rest);  // the shadow stays on the table
  EXPECT_TRUE(Drawn(tube));
  EXPECT_GT(Strength(tube), 0.2f);
  EXPECT_LT(Strength(tube), 0.8f);
  // The lifted tube comes to the front; its shadow stays behind its neighbours.
  EXPECT_EQ(tube->parts.shadow->sortingLayerName, "Default");
  EXPECT_EQ(TubeAt(1)->parts.shadow->sortingLayerName, "Default");

  Tap(0);
  Settle();
  ExpectAt(tube, rest);
  EXPECT_FLOAT_EQ(Strength(tube), 1.0f);
}

TEST_F(TubeShadowTest, APouringTubeCastsNoShadowWhileTurnedAndOneOnTheTableOtherwise) {
  struct Case {
    const char* what;
    Columns columns;
    std::size_t from, to;
    bool otherRow;
  };
  // Six tubes stand in two rows on a phone.
  const Case cases[] = {
      {"into a tube of its own row", {{R, R}, {R}, {}}, 0, 1, false},
      {"from the upper row down into the lower", {{R}, {B}, {B}, {B}, {B}, {R}}, 0, 5, true},
      {"from the lower row up into the upper", {{R}, {B}, {B}, {B}, {B}, {R}}, 5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine::ResetForTests();
    Build(c.columns);
    Tube* tube = TubeAt(c.from);
    ASSERT_EQ(Pos(tube).y != Pos(TubeAt(c.to)).y, c.otherRow);
    const engine::Vec2 home = Pos(tube);
    Tap(c.from);
    Tap(c.to);
    int turned = 0;
    for (int i = 0; i < 300 && board->AnyPourRunning(); ++i) {
      Step();
      const float angle = tube->gameObject()->rotation().AngleZDegrees();
      if (std::fabs(angle) > 0.5f) {
        ++turned;
        EXPECT_FALSE(Drawn(tube)) << "turned " << angle << " degrees";
      }
      if (!Drawn(tube)) continue;
      ExpectAt(tube, Under(tube, {Pos(tube).x, home.y}));
      EXPECT_NEAR(std::fabs(tube->parts.shadow->gameObject()->rotation().AngleZDegrees()), 0.0f, 1e-3f);
    }
    EXPECT_GT(turned, 0);
    Settle();
    ExpectAt(tube, Under(tube, home));
    EXPECT_FLOAT_EQ(Strength(tube), 1.0f);
  }
}

TEST_F(TubeShadowTest, GlidingTubesSlideAlongTheTableWithTheirShadowsUnderThem) {
  // The extra tube lays the board out again: some tubes change rows. One is lifted.
  Build({{R, R}, {B}, {R}, {B}});
  TubeAt(1)->Lift();
  Settle();
  std::vector<engine::Vec2> before;
  for (const Tube* t : board->Tubes()) before.push_back(t->parts.shadow ? Pos(t) : engine::Vec2{});
  board->AddTube();
  float width = 0.0f;
  const std::vector<engine::Vec2> slots = board->TubePositions(5, width);
  int changingRows = 0;
  for (std::size_t k = 0; k < before.size(); ++k) changingRows += slots[k].y != before[k].y && k != 1 ? 1 : 0;
  ASSERT_GT(changingRows, 0);
  const int frames = static_cast<int>(std::ceil(board->parts.glideTime * 60.0f));
  for (int i = 0; i < frames; ++i) {
    Step();
    for (std::size_t k = 0; k < board->Tubes().size(); ++k) {
      SCOPED_TRACE(k);
      const Tube* t = TubeAt(k);
      const float lift = t->IsLifted() ? t->LiftedPosition().y - t->HomePosition().y : 0.0f;
      ExpectAt(t, Under(t, {Pos(t).x, Pos(t).y - lift}));
      EXPECT_FLOAT_EQ(Strength(t), ShadowStrength(lift, ShadowOf(t)->parts.fadeHeight));
    }
  }
  Settle();
  for (std::size_t k = 0; k < slots.size(); ++k) ExpectAt(TubeAt(k), Under(TubeAt(k), slots[k]));
}

}  // namespace
}  // namespace decant::testing
