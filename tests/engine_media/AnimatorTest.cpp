// Panel animations: state hashes, normalised time, speed, restart and the animated properties.
#include <gtest/gtest.h>

#include "TestScene.h"
#include "engine/media/Animator.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/UI.h"

using namespace engine;

namespace {

// Each key is a time in seconds followed by its value, or by x and y for the offset. Alpha ends at
// 0.25 s, half way through the clip, so it has to hold its last value while the other tracks go
// on.
const char* kShowClip = R"({"length": 0.5, "scale": [[0, 0.5], [0.5, 1]], "alpha": [[0, 0], [0.25, 1]],
                            "offset": [[0, 0, -100], [0.5, 0, 0]]})";

// Builds one panel with a Show and a Hide state and runs a single frame, without playing either.
// The tests reach the panel through anim, a plain pointer that is valid as long as the scene is.
struct PanelFixture : ::testing::Test {
  HeadlessDriver d;
  Animator* anim = nullptr;
  void SetUp() override {
    d.BuildScene([this] {
      auto* canvas = mediatest::MakeCanvas();
      auto* panel = mediatest::MakeElement(canvas, "panel", {270, 480}, {100, 100});
      panel->AddComponent<UIImage>();
      anim = panel->AddComponent<Animator>();
      anim->AddState("Show", AnimationClip::FromJson(kShowClip, "show"));
      anim->AddState("Hide", AnimationClip::FromJson(R"({"length": 0.25, "scale": [[0, 1], [0.25, 0]]})"));
    });
    d.Step();
  }
  float Time() const { return anim->GetCurrentAnimatorStateInfo(0).normalizedTime; }
};

TEST(AnimatorHash, IsStableAndTellsNamesApart) {
  // The second argument is assembled at run time, so the match must come from the characters and
  // not from a shared literal.
  EXPECT_EQ(Animator::StringToHash("Show"), Animator::StringToHash(std::string("Sh") + "ow"));
  EXPECT_NE(Animator::StringToHash("Show"), Animator::StringToHash("Hide"));
  // Fixed function: the same number in every run and build.
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
}

TEST_F(PanelFixture, NormalisedTimeRunsFromZeroPastOne) {
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).shortNameHash, 0);  // nothing played yet
  anim->Play(Animator::StringToHash("Show"));
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Show"));
  EXPECT_FLOAT_EQ(Time(), 0.0f);
  // A step is 1/60 s, so 15 steps make 0.25 s.
  d.Step(15);  // 0.25 s of a 0.5 s clip
  EXPECT_NEAR(Time(), 0.5f, 1e-4f);
  EXPECT_TRUE(anim->isPlaying());
  d.Step(15);
  EXPECT_NEAR(Time(), 1.0f, 1e-4f);
  // isPlaying turns false once the clip's end is reached, even though the state stays current and
  // its time goes on.
  EXPECT_FALSE(anim->isPlaying());
  d.Step(15);
  EXPECT_NEAR(Time(), 1.5f, 1e-4f);  // keeps growing; the pose holds the last frame
  EXPECT_FLOAT_EQ(anim->gameObject()->localScale().x, 1.0f);
}

TEST_F(PanelFixture, SpeedScalesTimeAndPlayRestarts) {
  anim->speed = 2.0f;
  anim->Play("Show");
  // 0.25 s at double speed covers 0.5 s of clip, its whole length.
  d.Step(15);
  EXPECT_NEAR(Time(), 1.0f, 1e-4f);
  anim->speed = 0.0f;
  d.Step(10);
  EXPECT_NEAR(Time(), 1.0f, 1e-4f);
  anim->speed = 1.0f;
  // Playing the state that is already current starts it over instead of being ignored.
  anim->Play("Show");
  EXPECT_FLOAT_EQ(Time(), 0.0f);
  // Another state replaces the current one.
  anim->Play("Hide");
  // Three steps are 0.05 s, and 0.05 of Hide's 0.25 s is 0.2: time is normalised by the length of
  // the current clip.
  d.Step(3);
  auto info = anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Hide"));
  EXPECT_NEAR(info.normalizedTime, 0.2f, 1e-4f);
  // An unknown state name throws, and so does layer 1, since the animator has only layer 0.
  EXPECT_THROW(anim->Play("Missing"), std::invalid_argument);
  EXPECT_THROW(anim->GetCurrentAnimatorStateInfo(1), std::out_of_range);
}

TEST_F(PanelFixture, TracksDriveScaleGroupAlphaAndOffset) {
  anim->Play("Show");  // the first frame is applied at once
  GameObject* go = anim->gameObject();
  EXPECT_FLOAT_EQ(go->localScale().x, 0.5f);
  EXPECT_FLOAT_EQ(go->GetComponent<CanvasGroup>()->alpha, 0.0f);
  EXPECT_FLOAT_EQ(go->GetComponent<RectTransform>()->animatedOffset.y, -100.0f);
  // At 0.25 s scale is half way from 0.5 to 1, offset half way from -100 to 0, and alpha has just
  // reached its last key.
  d.Step(15);
  EXPECT_NEAR(go->localScale().x, 0.75f, 1e-4f);
  EXPECT_NEAR(go->GetComponent<CanvasGroup>()->alpha, 1.0f, 1e-4f);
  EXPECT_NEAR(go->GetComponent<RectTransform>()->animatedOffset.y, -50.0f, 1e-3f);
}

TEST_F(PanelFixture, AnInactivePanelDoesNotAdvance) {
  anim->Play("Show");
  // Play came first, so the state is set and its time is 0; twenty steps on an inactive object
  // must leave it there.
  anim->gameObject()->SetActive(false);
  d.Step(20);
  EXPECT_FLOAT_EQ(Time(), 0.0f);
}

TEST(AnimationClip, RejectsMalformedText) {
  EXPECT_THROW(AnimationClip::FromJson("{"), std::invalid_argument);
  // Valid JSON but a key with a time and no value; the next case has a negative length. Both are
  // refused like text that cannot be parsed.
  EXPECT_THROW(AnimationClip::FromJson(R"({"scale": [[0]]})"), std::invalid_argument);
  EXPECT_THROW(AnimationClip::FromJson(R"({"length": -1})"), std::invalid_argument);
  // Sorted, the keys are (0,1) and (1,3). Times before the first key or after the last take the
  // nearest key's value, and 0.5 gives 2, the middle.
  AnimationCurve c = AnimationClip::FromJson(R"({"alpha": [[1, 3], [0, 1]]})").alpha;  // keys sorted
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 1);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 2);
  EXPECT_FLOAT_EQ(c.Evaluate(9), 3);
}

}  // namespace
