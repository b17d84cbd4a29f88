// Screen-space UI: layout, drawing, buttons and the press that the UI takes from the world.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestScene.h"
#include "engine/core/Errors.h"
#include "engine/core/Input.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/UI.h"

using namespace engine;
using mediatest::MakeCamera;
using mediatest::MakeCanvas;
using mediatest::MakeElement;
using mediatest::Px;

namespace {

// One row of the layout table: the inputs of a RectTransform and the rectangle
// PlacesTheRectInItsParent expects from them. y grows upwards here, so expected.y is the bottom
// edge, not the top.
struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  UIRect expected;  // inside a 540 x 960 parent at the origin
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// The transform is used on its own, without a game object, canvas or driver, so a failure here
// points at the arithmetic of RectInParent and not at scaling or scene setup.
TEST_P(Layout, PlacesTheRectInItsParent) {
  const LayoutCase c = GetParam();
  RectTransform rt;
  rt.anchorMin = c.anchorMin;
  rt.anchorMax = c.anchorMax;
  rt.pivot = c.pivot;
  rt.anchoredPosition = c.anchoredPosition;
  rt.sizeDelta = c.sizeDelta;
  UIRect r = rt.RectInParent(UIRect{0, 0, 540, 960});
  EXPECT_FLOAT_EQ(r.x, c.expected.x);
  EXPECT_FLOAT_EQ(r.y, c.expected.y);
  EXPECT_FLOAT_EQ(r.width, c.expected.width);
  EXPECT_FLOAT_EQ(r.height, c.expected.height);
}

// The size is the anchor span plus sizeDelta, and the pivot is the point of the rect that lands on
// the anchor plus anchoredPosition. StretchWithMargins: width 540 - 40 = 500, and x = 270 - 0.5 *
// 500 = 20. TopBarPinnedToTop: the pivot is the top edge, so y = 960 - 10 - 120 = 830.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{
            "CentredFixedSize", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {220, 455, 100, 50}},
        LayoutCase{"StretchWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {20, 50, 500, 860}},
        LayoutCase{"TopBarPinnedToTop", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 120}, {0, 830, 540, 120}},
        LayoutCase{"BottomLeftPivotOffset", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {60, 70}, {30, 40, 60, 70}}),
    [](const auto& info) { return std::string(info.param.name); });

// The canvas scale is the smaller of the two screen-to-reference ratios. At 1080 x 1920 both are
// 2; at 1080 x 960 they are 2 and 1, so 1 wins.
TEST(Canvas, ScalesTheReferenceLayoutToTheScreen) {
  HeadlessDriver d(1080, 1920);
  RectTransform* rt = nullptr;
  d.BuildScene([&] {
    auto* canvas = MakeCanvas();
    rt = MakeElement(canvas, "box", {270, 480}, {100, 50})->GetComponent<RectTransform>();
  });
  EXPECT_FLOAT_EQ(Canvas::All().front()->scaleFactor(), 2.0f);
  UIRect s = rt->ScreenRect();
  EXPECT_FLOAT_EQ(s.x, 440);
  // The box's top edge is at layout y 480 + 25 = 505, which is 960 - 505 = 455 units below the top
  // of the layout, or 910 pixels at scale 2.
  EXPECT_FLOAT_EQ(s.y, 910);  // y down on screen
  EXPECT_FLOAT_EQ(s.width, 200);
  EXPECT_FLOAT_EQ(s.height, 100);
  // A wider screen keeps the layout whole: the tighter axis decides.
  Screen::SetSize(1080, 960);
  EXPECT_FLOAT_EQ(Canvas::All().front()->scaleFactor(), 1.0f);
}

TEST(UIDraw, ImagesTextAndGroupAlphaAppearOverTheWorld) {
  HeadlessDriver d;
  CanvasGroup* group = nullptr;
  d.BuildScene([&] {
    // Blue has no red in it, so a high red value in the checks below can come only from the panel
    // or the text.
    MakeCamera()->backgroundColor = Color::FromHex("#0000FF");
    auto* canvas = MakeCanvas();
    auto* panel = MakeElement(canvas, "panel", {270, 480}, {200, 200});
    panel->AddComponent<UIImage>()->color = Color{1, 0, 0, 1};
    // The group sits on the panel, and the label is its sibling, so setting the group's alpha to 0
    // later clears the panel and lets the blue show again.
    group = panel->AddComponent<CanvasGroup>();
    auto* label = MakeElement(canvas, "label", {270, 800}, {400, 100});
    auto* t = label->AddComponent<UIText>();
    t->text = "Level 12";
    t->fontSize = 48;
  });
  d.Step();
  Image img = d.ReadPixels();
  EXPECT_EQ(img.At(270, 480), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(img.At(100, 480), (Rgba8{0, 0, 255, 255}));
  int lit = 0;  // white glyph pixels inside the label's rect (screen y 110..210)
  for (int y = 110; y < 210; ++y) {
    for (int x = 70; x < 470; ++x) lit += img.At(x, y).r > 200 ? 1 : 0;
  }
  EXPECT_GT(lit, 300);
  group->alpha = 0.0f;
  d.Step();
  EXPECT_EQ(d.ReadPixels().At(270, 480), (Rgba8{0, 0, 255, 255}));
}

// A button in the middle of the screen and a world component that counts the
// taps it would take.
struct ButtonScene {
  UIButton* button = nullptr;
  UIImage* image = nullptr;
  int clicks = 0;
  int worldTaps = 0;

  // The click listener and TapPoll keep pointers into this object, so it must stay at the same
  // address while the scene runs.
  void Build() {
    MakeCamera();
    auto* canvas = MakeCanvas();
    auto* go = MakeElement(canvas, "button", {270, 480}, {200, 100});
    image = go->AddComponent<UIImage>();
    button = go->AddComponent<UIButton>();
    button->AddListener([this] { ++clicks; });
    struct TapPoll : Component {
      int* taps = nullptr;
      void Update() override {
        // The press counts for the world only in the frame it goes down and only if the UI has not
        // claimed it, which is what makes worldTaps a measure of presses that got past the UI.
        if (Input::GetMouseButtonDown(0) && !UI::PressConsumed()) ++*taps;
      }
    };
    CreateGameObject("board")->AddComponent<TapPoll>()->taps = &worldTaps;
  }
};

struct ButtonFixture : ::testing::Test {
  HeadlessDriver d;
  ButtonScene s;
  void SetUp() override {
    d.BuildScene([this] { s.Build(); });
    // One frame is run up front so that tests can read pixels or press at once.
    d.Step();
  }
};

// The button covers screen x 170 to 370 and y 430 to 530, so the second press at y 100 misses it
// and leaves clicks unchanged.
TEST_F(ButtonFixture, ClickRunsHandlersAndKeepsThePressFromTheWorld) {
  d.PressAtScreen({270, 480});
  EXPECT_EQ(s.clicks, 1);
  EXPECT_EQ(s.worldTaps, 0);
  d.PressAtScreen({270, 100});  // outside the button: a world tap
  EXPECT_EQ(s.clicks, 1);
  EXPECT_EQ(s.worldTaps, 1);
}

// Three ways to lose a click: releasing outside the button, switching off the button itself, and
// switching off a CanvasGroup on its object. The button is enabled again before the group is
// tried, so that the last case depends on the group alone.
TEST_F(ButtonFixture, NoClickWhenReleasedElsewhereOrNotInteractable) {
  d.PointerDown({270, 480});
  d.Step();
  d.PointerUp({270, 900});
  d.Step();
  EXPECT_EQ(s.clicks, 0);

  s.button->interactable = false;
  d.PressAtScreen({270, 480});
  EXPECT_EQ(s.clicks, 0);
  EXPECT_EQ(s.worldTaps, 0);  // a disabled button still covers the world

  s.button->interactable = true;
  s.button->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  d.PressAtScreen({270, 480});
  EXPECT_EQ(s.clicks, 0);
}

// The image keeps its default white, so the red channel shows the tint directly: 255 at rest and
// about 199 while held. A frame must run after each pointer change before the new tint can be
// read.
TEST_F(ButtonFixture, PressedTintShowsWhileHeld) {
  EXPECT_EQ(d.ReadPixels().At(270, 480).r, 255);
  d.PointerDown({270, 480});
  d.Step();
  EXPECT_NEAR(d.ReadPixels().At(270, 480).r, 199, 1);
  d.PointerUp({270, 480});
  d.Step();
  EXPECT_EQ(d.ReadPixels().At(270, 480).r, 255);
}

TEST_F(ButtonFixture, ThrowingHandlerIsReportedAndTheNextOneStillRuns) {
  std::string where;
  SetExceptionHook([&](const std::string& w, const std::exception&) { where = w; });
  // The throwing handler goes in front of the fixture's counting listener; placed after it, the
  // click would be counted before the throw and the test would prove nothing about carrying on.
  s.button->onClick.insert(s.button->onClick.begin(), [] { throw std::runtime_error("boom"); });
  d.PressAtScreen({270, 480});
  EXPECT_FALSE(where.empty());
  EXPECT_EQ(s.clicks, 1);
}

// Which button is hit depends on the order of siblings. "over" spans x 220 to 320 inside "under",
// which spans 120 to 420, so the press at x 150 reaches "under" while the one at the centre goes
// to "over".
TEST(UIButton, TopmostElementTakesTheHit) {
  HeadlessDriver d;
  int under = 0, over = 0;
  d.BuildScene([&] {
    auto* canvas = MakeCanvas();
    auto* a = MakeElement(canvas, "under", {270, 480}, {300, 300});
    a->AddComponent<UIImage>();
    a->AddComponent<UIButton>()->AddListener([&] { ++under; });
    // A later sibling draws on top; a plain image with no button still blocks.
    auto* b = MakeElement(canvas, "over", {270, 480}, {100, 100});
    b->AddComponent<UIImage>();
    b->AddComponent<UIButton>()->AddListener([&] { ++over; });
    auto* label = MakeElement(canvas, "label", {270, 600}, {300, 40});
    // The label covers screen y 340 to 380 and is the last sibling, so without this flag it would
    // take the press at y 360 that "under" has to receive.
    label->AddComponent<UIImage>()->raycastTarget = false;
  });
  d.Step();
  d.PressAtScreen({270, 480});
  d.PressAtScreen({150, 480});
  d.PressAtScreen({270, 360});  // under the label that takes no hits
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 2);
  // No element reaches this corner, so the hit test comes back empty.
  EXPECT_FALSE(UI::HitTest({10, 10}));
}

}  // namespace
