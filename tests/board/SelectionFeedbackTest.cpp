// What the player sees and hears when selecting: the lift settles gently and the
// lifted tube glows; a pour the rules refuse shakes the tube that refused it and
// plays its own sound, while the tap rules themselves stay as they were.

#include "tests/board/BoardFixture.h"

namespace decant::testing {
namespace {

constexpr int R = 0, B = 1;

class SelectionFeedbackTest : public BoardFixture {
 protected:
  bool Glowing(const Tube* t) const { return t->parts.liftGlow && t->parts.liftGlow->activeSelf(); }
};

TEST_F(SelectionFeedbackTest, LiftEasesOutAndGlowsUntilPutBackOrPoured) {
  Build({{R, R}, {R}, {}});
  Tube* tube = TubeAt(0);
  const float home = Pos(tube).y;
  const float rise = tube->LiftedPosition().y - home;
  ASSERT_GT(rise, 0.0f);
  EXPECT_FALSE(Glowing(tube));

  Tap(0);
  EXPECT_TRUE(Glowing(tube));
  Step(5);  // half of the 0.2 s lift: an eased lift is well past half way
  EXPECT_GT(Pos(tube).y - home, 0.75f * rise);
  EXPECT_LT(Pos(tube).y - home, rise);
  Settle();
  EXPECT_NEAR(Pos(tube).y, tube->LiftedPosition().y, 1e-5f);

  Tap(0);  // put back: the glow goes at once, the drop eases too
  EXPECT_FALSE(Glowing(tube));
  Step(5);
  EXPECT_LT(Pos(tube).y - home, 0.25f * rise);
  Settle();
  EXPECT_NEAR(Pos(tube).y, home, 1e-5f);

  Tap(0);
  Tap(2);  // a pour: the tube is no longer the selected one
  EXPECT_FALSE(Glowing(tube));
  Settle();
  EXPECT_FALSE(Glowing(tube));
}

TEST_F(SelectionFeedbackTest, ARefusedPourShakesTheTargetAndSoundsTheRefusal) {
  struct Case {
    const char* what;
    Columns columns;
  };
  const Case cases[] = {
      {"another colour on top", {{R}, {B}, {}}},
      {"the same colour but full", {{R}, {R, R, R, R}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine::ResetForTests();
    Build(c.columns);
    Tube* target = TubeAt(1);
    ASSERT_EQ(target->parts.soundRefuse.name(), "refuse");
    Tap(0);
    Settle();
    const int sounds = engine::Audio::playCount();
    const float restX = Pos(target).x;
    Tap(1);
    EXPECT_EQ(engine::Audio::playCount(), sounds + 3);  // put back, lift, refusal
    EXPECT_TRUE(target->IsShaking());
    float widest = 0.0f;
    for (int i = 0; i < 30; ++i) {
      widest = std::max(widest, std::fabs(Pos(target).x - restX));
      Step();
    }
    EXPECT_GT(widest, 0.05f);
    EXPECT_LT(widest, 0.5f);
    EXPECT_FALSE(target->IsShaking());
    Settle();
    // Back at rest on its own column, and the selection moved as before.
    EXPECT_FLOAT_EQ(Pos(target).x, restX);
    EXPECT_NEAR(Pos(target).y, target->LiftedPosition().y, 1e-5f);
    EXPECT_TRUE(target->IsLifted());
    EXPECT_FALSE(TubeAt(0)->IsLifted());
    EXPECT_EQ(Contents(TubeAt(0)).size(), 1u);
  }
}

// Refusals in quick succession shake the tube again each time from where it
// rests, so it comes back to its own place, not to where a shake had it.
TEST_F(SelectionFeedbackTest, ARefusalDuringAShakeEndsBackAtRest) {
  Build({{R}, {B}, {}});
  Tube* tube = TubeAt(1);
  const engine::Vec2 rest = Pos(tube);
  tube->Refuse();
  Step(4);
  ASSERT_NE(Pos(tube).x, rest.x);  // mid-shake
  tube->Refuse();
  Step(60);
  EXPECT_FALSE(tube->IsShaking());
  EXPECT_FLOAT_EQ(Pos(tube).x, rest.x);
  EXPECT_FLOAT_EQ(Pos(tube).y, rest.y);
}

TEST_F(SelectionFeedbackTest, AllowedPoursAndPlainLiftsDoNotShake) {
  Build({{R, R}, {R}, {}});
  Tap(0);
  EXPECT_FALSE(TubeAt(0)->IsShaking());
  Tap(1);
  for (int i = 0; i < 90; ++i) {
    Step();
    EXPECT_FALSE(TubeAt(1)->IsShaking());
    EXPECT_FALSE(TubeAt(0)->IsShaking());
  }
}

}  // namespace
}  // namespace decant::testing
