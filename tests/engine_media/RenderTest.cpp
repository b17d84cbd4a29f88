// World drawing: sprite colours, sorting, activity, transforms, offscreen capture, idle frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

#include "TestScene.h"
#include "engine/core/Engine.h"
#include "engine/media/Animator.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/MediaAssets.h"
#include "engine/media/PolygonRenderer.h"
#include "engine/media/Rendering.h"
#include "engine/media/Shapes.h"

using namespace engine;
using mediatest::MakeCamera;
using mediatest::MakeSquare;
using mediatest::Px;

namespace {

const Rgba8 kBlack{0, 0, 0, 255};
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kGreen{0, 255, 0, 255};
const Color kRedC{1, 0, 0, 1};
const Color kGreenC{0, 1, 0, 1};

TEST(WorldRender, SpriteCoversItsWorldRectInItsColour) {
  HeadlessDriver d;
  d.BuildScene([] {
    MakeCamera();
    MakeSquare("sq", {1, 1}, {2, 2}, kRedC);  // covers world (0,0)-(2,2)
  });
  d.Step();
  Image img = d.ReadPixels();
  ASSERT_EQ(img.width(), 540);
  ASSERT_EQ(img.height(), 960);
  // World (1,1) is screen (270 + 96, 480 - 96).
  EXPECT_EQ(Px(img, 366, 384), kRed);
  EXPECT_EQ(Px(img, 272, 478), kRed);    // just inside the bottom-left corner
  EXPECT_EQ(Px(img, 266, 484), kBlack);  // just outside it
  EXPECT_EQ(Px(img, 466, 384), kBlack);  // right of the square
  // The drawn spot is where the camera maps the world point.
  Vec3 s = Camera::main()->WorldToScreenPoint({1.5f, 0.5f, 0});
  EXPECT_EQ(Px(img, s.x, s.y), kRed);
}

// A lazy picture is made once, when it is first drawn; its size is known before.
TEST(WorldRender, LazyPictureIsMadeOnceWhenFirstDrawn) {
  int made = 0;
  Texture lazy = MakeLazyTexture(4, 4, [&made] {
    ++made;
    Image img(4, 4);
    img.Fill(kGreen);
    return img;
  });
  EXPECT_EQ(lazy.width(), 4);
  EXPECT_EQ(Sprite::Create(lazy, 2.0f).size(), (Vec2{2, 2}));
  EXPECT_EQ(made, 0);
  HeadlessDriver d;
  SpriteRenderer* r = nullptr;
  d.BuildScene([&] {
    MakeCamera();
    r = MakeSquare("lazy", {0, 0}, {2, 2}, Color::White());
    r->gameObject()->SetActive(false);
  });
  d.Step();
  EXPECT_EQ(made, 0);  // not on screen: not made
  r->sprite = Sprite::Create(lazy, 2.0f);
  r->gameObject()->SetActive(true);
  d.Step(3);
  EXPECT_EQ(Px(d.ReadPixels(), 270, 480), kGreen);
  EXPECT_EQ(made, 1);

  EXPECT_THROW(MakeLazyTexture(2, 2, {}), std::invalid_argument);
  EXPECT_THROW(MakeLazyTexture(-1, 2, [] { return Image(); }), std::invalid_argument);
  Texture wrong = MakeLazyTexture(3, 3, [] { return Image(2, 2); });
  EXPECT_THROW(wrong.image(), std::logic_error);
}

TEST(WorldRender, AlphaBlendsOverTheBackground) {
  HeadlessDriver d;
  d.BuildScene([] {
    MakeCamera();
    MakeSquare("half", {0, 0}, {2, 2}, Color{1, 0, 0, 0.5f});
  });
  d.Step();
  Rgba8 p = d.ReadPixels().At(270, 480);
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_EQ(p.g, 0);
}

TEST(WorldRender, TintedPictureTakesTheColourAndFollowsItsChanges) {
  HeadlessDriver d;
  SpriteRenderer* dot = nullptr;
  d.BuildScene([&] {
    MakeCamera();
    dot = CreateGameObject("dot")->AddComponent<SpriteRenderer>(Sprites::Get("circle"));
    dot->size = {2, 2};
    dot->color = Color{1, 0, 0, 0.5f};
  });
  d.Step();
  Rgba8 p = d.ReadPixels().At(270, 480);
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(d.ReadPixels().At(270 + 94, 480 - 94), kBlack);  // outside the disc, inside its square
  dot->color = kGreenC;
  d.Step();
  EXPECT_EQ(d.ReadPixels().At(270, 480), kGreen);
  dot->gameObject()->SetRotation(Quat::FromAngleZ(30));  // no longer upright: drawn as triangles
  d.Step();
  EXPECT_EQ(d.ReadPixels().At(270, 480), kGreen);
}

TEST(WorldRender, ALongFadeThroughManyTintsStaysCorrect) {
  HeadlessDriver d;
  std::vector<SpriteRenderer*> dots;
  d.BuildScene([&] {
    MakeCamera();
    for (int i = 0; i < 3; ++i) {
      auto* r = CreateGameObject("dot")->AddComponent<SpriteRenderer>(Sprites::Get("circle"));
      r->gameObject()->SetPosition({-1.5f + 1.5f * static_cast<float>(i), 0, 0});
      dots.push_back(r);
    }
  });
  // Every frame a new tint per dot.
  for (int f = 1; f <= 150; ++f) {
    for (auto* r : dots) r->color = Color{1, static_cast<float>(f) / 150.0f, 0, 1};
    d.Step();
  }
  Image img = d.ReadPixels();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(img.At(270 - 144 + 144 * i, 480), (Rgba8{255, 255, 0, 255})) << i;
}

struct SortCase {
  const char* name;
  const char* firstLayer;
  int firstOrder;
  const char* secondLayer;
  int secondOrder;
  bool secondOnTop;
};

class SortingOrder : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortingOrder, DecidesWhichOverlappingSpriteShows) {
  const SortCase c = GetParam();
  HeadlessDriver d;
  d.BuildScene([&] {
    MakeCamera();
    MakeSquare("first", {0, 0}, {2, 2}, kRedC, c.firstLayer, c.firstOrder);
    MakeSquare("second", {0, 0}, {2, 2}, kGreenC, c.secondLayer, c.secondOrder);
  });
  d.Step();
  EXPECT_EQ(d.ReadPixels().At(270, 480), c.secondOnTop ? kGreen : kRed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortingOrder,
                         ::testing::Values(SortCase{"FrontAboveDefault", "Front", 0, "Default", 0, false},
                                           SortCase{"FrontAboveDefaultWhateverTheOrder", "Front", -5, "Default", 50,
                                                    false},
                                           SortCase{"DefaultBelowFront", "Default", 0, "Front", 0, true},
                                           SortCase{"HigherOrderOnTop", "Default", 3, "Default", 2, false},
                                           SortCase{"LaterCreatedWinsATie", "Default", 1, "Default", 1, true},
                                           SortCase{"UnknownLayerDrawsAsDefault", "NoSuchLayer", 0, "Front", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorldRender, NearerDepthDrawsOnTopWithinALayer) {
  HeadlessDriver d;
  d.BuildScene([] {
    MakeCamera();
    auto* nearRed = MakeSquare("near", {0, 0}, {2, 2}, kRedC);
    nearRed->gameObject()->SetPosition({0, 0, -1});
    MakeSquare("far", {0, 0}, {2, 2}, kGreenC)->gameObject()->SetPosition({0, 0, 1});
  });
  d.Step();
  EXPECT_EQ(d.ReadPixels().At(270, 480), kRed);
}

// A polygon follows its object (position, rotation), sorts with sprites by the
// same rules, and draws nothing without points or while inactive; bad
// outlines are refused and the old one kept.
TEST(WorldRender, PolygonsDrawAtTheirObjectAndSortWithSprites) {
  HeadlessDriver d;
  PolygonRenderer* tri = nullptr;
  d.BuildScene([&] {
    MakeCamera();
    MakeSquare("under", {0, 0}, {4, 4}, kRedC, "Default", 1);
    auto* go = CreateGameObject("poly");
    go->SetPosition({1, 0, 0});
    tri = go->AddComponent<PolygonRenderer>();
    tri->sortingOrder = 2;
    tri->SetColor(kGreenC);
  });
  d.Step();
  EXPECT_EQ(d.ReadPixels().At(270 + 96, 480), kRed);  // no points yet: nothing drawn
  // A right triangle (0,0), (1,0), (0,1) in local space, at world (1,0).
  tri->SetPoints({{0, 0}, {1, 0}, {0, 1}});
  d.Step();
  Image img = d.ReadPixels();
  EXPECT_EQ(Px(img, 270 + 96 + 10, 480 - 10), kGreen);
  EXPECT_EQ(Px(img, 270 + 96 + 80, 480 - 80), kRed);  // beyond the long edge
  EXPECT_EQ(Px(img, 270 + 96 - 10, 480 - 10), kRed);  // left of the object
  // Turned a quarter round (counter-clockwise): the triangle now points left.
  tri->gameObject()->SetLocalRotation(Quat::FromAngleZ(90));
  d.Step();
  img = d.ReadPixels();
  EXPECT_EQ(Px(img, 270 + 96 - 10, 480 - 10), kGreen);
  EXPECT_EQ(Px(img, 270 + 96 + 10, 480 - 10), kRed);
  // Below the sprite in order: hidden.
  tri->sortingOrder = 0;
  d.Step();
  EXPECT_EQ(Px(d.ReadPixels(), 270 + 96 - 10, 480 - 10), kRed);
  tri->sortingOrder = 2;

  struct Bad {
    const char* why;
    std::vector<Vec2> points;
  };
  const Bad bads[] = {
      {"not convex", {{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}}},
      {"a star", {{0, 1}, {0.59f, -0.81f}, {-0.95f, 0.31f}, {0.95f, 0.31f}, {-0.59f, -0.81f}}},
      {"not a number", {{0, 0}, {1, 0}, {0, std::nanf("")}}},
      {"too many", std::vector<Vec2>(PolygonRenderer::kMaxPoints + 1, Vec2{0, 0})},
  };
  for (const Bad& b : bads) {
    EXPECT_THROW(tri->SetPoints(b.points), std::invalid_argument) << b.why;
    EXPECT_EQ(tri->points().size(), 3u) << b.why;
  }
  // Points on a straight run are fine.
  EXPECT_NO_THROW(tri->SetPoints({{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}}));
  tri->gameObject()->SetActive(false);
  d.Step();
  EXPECT_EQ(Px(d.ReadPixels(), 270 + 96 - 10, 480 - 10), kRed);
  tri->gameObject()->SetActive(true);
  tri->SetPoints({});
  d.Step();
  EXPECT_EQ(Px(d.ReadPixels(), 270 + 96 - 10, 480 - 10), kRed);
}

TEST(WorldRender, InactiveParentDisabledRendererAndCulledLayerAreNotDrawn) {
  HeadlessDriver d;
  SpriteRenderer* child = nullptr;
  SpriteRenderer* disabled = nullptr;
  SpriteRenderer* culled = nullptr;
  d.BuildScene([&] {
    Camera* cam = MakeCamera();
    cam->cullingMask = ~(1u << 7);
    auto* parent = CreateGameObject("parent");
    child = MakeSquare("child", {-2, 0}, {1, 1}, kRedC);
    child->gameObject()->SetParent(parent);
    parent->SetActive(false);
    disabled = MakeSquare("disabled", {0, 0}, {1, 1}, kRedC);
    disabled->enabled = false;
    culled = MakeSquare("culled", {2, 0}, {1, 1}, kRedC);
    culled->gameObject()->layer = 7;
  });
  d.Step();
  Image img = d.ReadPixels();
  EXPECT_EQ(Px(img, 270 - 192, 480), kBlack);
  EXPECT_EQ(Px(img, 270, 480), kBlack);
  EXPECT_EQ(Px(img, 270 + 192, 480), kBlack);
  child->gameObject()->parent()->SetActive(true);
  d.Step();
  EXPECT_EQ(Px(d.ReadPixels(), 270 - 192, 480), kRed);
}

TEST(WorldRender, RotationScaleAndPivotComeFromTheObject) {
  HeadlessDriver d;
  d.BuildScene([] {
    MakeCamera();
    // A 4 x 0.5 bar turned upright by 90 degrees.
    auto* bar = MakeSquare("bar", {0, 0}, {4, 0.5f}, kRedC);
    bar->gameObject()->SetRotation(Quat::FromAngleZ(90));
    // A 1 x 1 square with its pivot on its bottom edge, scaled 2x: spans y 0..2 above (2, 0).
    auto* post = MakeSquare("post", {2, 0}, {1, 1}, kGreenC);
    post->pivot = {0.5f, 0.0f};
    post->gameObject()->SetLocalScale({2, 2, 1});
  });
  d.Step();
  Image img = d.ReadPixels();
  EXPECT_EQ(Px(img, 270, 480 - 1.5f * 96), kRed);    // world (0, 1.5): on the upright bar
  EXPECT_EQ(Px(img, 270 + 1.5f * 96, 480), kBlack);  // world (1.5, 0): where the bar lay before turning
  EXPECT_EQ(Px(img, 270 + 2 * 96, 480 - 1.8f * 96), kGreen);
  EXPECT_EQ(Px(img, 270 + 2 * 96, 480 + 0.2f * 96), kBlack);
}

TEST(WorldRender, SlicedRoundedRectKeepsRoundCornersWhenStretched) {
  HeadlessDriver d;
  d.BuildScene([] {
    MakeCamera();
    auto* r = MakeSquare("panel", {0, 0}, {4, 2}, kRedC);
    r->sprite = Sprites::Get("rounded_rect");
    r->drawMode = SpriteRenderer::DrawMode::Sliced;
  });
  d.Step();
  Image img = d.ReadPixels();
  EXPECT_EQ(Px(img, 270 - 190, 480 - 94), kBlack);  // the very corner is cut off
  EXPECT_EQ(Px(img, 270 - 170, 480), kRed);         // the middle of the left edge is filled
  EXPECT_EQ(Px(img, 270, 480), kRed);
}

TEST(Shapes, EveryBuiltInShapeDrawsSomethingWhiteAndLeavesTransparency) {
  for (const char* name : {"square", "rounded_rect", "circle", "glow", "rays"}) {
    SCOPED_TRACE(name);
    Sprite s = Sprites::Get(name);
    ASSERT_TRUE(s);
    const Image& img = s.texture().image();
    int opaque = 0, clear = 0;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        Rgba8 p = img.At(x, y);
        EXPECT_EQ(p.r, 255);
        if (p.a > 200) ++opaque;
        if (p.a == 0) ++clear;
      }
    }
    EXPECT_GT(opaque, 0);
    if (std::string(name) != "square") {
      EXPECT_GT(clear, 0);
    }
  }
  EXPECT_THROW(Sprites::Get("no-such-sprite"), std::runtime_error);
  shapes::ShapeSpec bad;
  bad.kind = "hexagon";
  EXPECT_THROW(shapes::Draw(bad), std::invalid_argument);
}

// On a screen of twice the density shapes are drawn from twice the pixels but
// keep their world size (and nine-slice borders their local size).
TEST(Shapes, DenserScreensGetFinerShapesOfTheSameWorldSize) {
  Sprite coarse, fine;
  {
    HeadlessDriver d(540, 960);
    coarse = Sprites::Get("rounded_rect");
  }
  {
    HeadlessDriver d(1080, 1920);
    fine = Sprites::Get("rounded_rect");
  }
  EXPECT_EQ(fine.texture().width(), 2 * coarse.texture().width());
  EXPECT_EQ(fine.size(), coarse.size());
  EXPECT_FLOAT_EQ(fine.border().left / fine.pixelsPerUnit(), coarse.border().left / coarse.pixelsPerUnit());
}

// A kind the program adds is read from the shape table like a built-in one:
// its own numbers arrive in `extra`, the named sizes among them follow the
// screen's density and the others do not.
TEST(Shapes, AnAddedKindGetsItsNumbersFromTheTableAndScalesOnlyItsSizes) {
  const std::string previous = MediaAssets::Root();
  const auto dir = mediatest::TempPath("shapes-root");
  std::filesystem::create_directories(dir / "sprites");
  std::ofstream(dir / "sprites" / "shapes.json")
      << R"({"bar": {"kind": "test_bar", "width": 6, "height": 2, "thick": 2, "level": 0.5, "name": "x"}})";
  MediaAssets::SetRoot(dir.string());
  // A bar `thick` pixels wide from the left, at alpha `level`.
  shapes::AddKind("test_bar", {[](const shapes::ShapeSpec& s) {
                                 Image img(s.width, s.height);
                                 const auto a = static_cast<std::uint8_t>(255.0f * s.Extra("level", 1.0f));
                                 for (int y = 0; y < s.height; ++y) {
                                   for (int x = 0; x < s.width; ++x)
                                     img.Set(x, y, {255, 255, 255, x < s.Extra("thick", 0) ? a : std::uint8_t{0}});
                                 }
                                 return img;
                               },
                               {"thick"}});
  shapes::ShapeSpec spec;
  ASSERT_TRUE(shapes::Lookup("bar", spec));
  EXPECT_EQ(spec.extra, (std::map<std::string, float>{{"thick", 2.0f}, {"level", 0.5f}}));
  const shapes::ShapeSpec fine = shapes::AtDetail(spec, 3);
  EXPECT_EQ(fine.extra, (std::map<std::string, float>{{"thick", 6.0f}, {"level", 0.5f}}));
  const Image img = shapes::Draw(fine);
  ASSERT_EQ(img.width(), 18);
  EXPECT_EQ(img.At(5, 0).a, 127);
  EXPECT_EQ(img.At(6, 0).a, 0);
  MediaAssets::SetRoot(previous);
  std::filesystem::remove_all(dir);
}

TEST(OffscreenCapture, RendersOnlyTheCameraMaskAtTheAskedSize) {
  HeadlessDriver d;
  Camera* icon = nullptr;
  d.BuildScene([&] {
    MakeCamera();
    MakeSquare("seen", {0, 0}, {1, 1}, kRedC)->gameObject()->layer = 5;
    MakeSquare("hidden", {0, 0}, {0.5f, 0.5f}, kGreenC);  // on top, but on layer 0
    auto* go = CreateGameObject("icon camera");
    go->SetPosition({0, 0, -3});
    icon = go->AddComponent<Camera>();
    icon->orthographicSize = 1;
    icon->cullingMask = 1u << 5;
    icon->backgroundColor = Color::Clear();
  });
  Image img = RenderCameraToImage(*icon, 64, 32);
  ASSERT_EQ(img.width(), 64);
  ASSERT_EQ(img.height(), 32);
  EXPECT_EQ(img.At(32, 16), kRed);               // the green square is culled
  EXPECT_EQ(img.At(2, 2), (Rgba8{0, 0, 0, 0}));  // transparent background
  EXPECT_FALSE(icon->targetSize.has_value());    // restored
  EXPECT_THROW(RenderCameraToImage(*icon, 0, 10), std::invalid_argument);
}

TEST(IdleFrames, AnUnchangedPictureIsNotDrawnAgain) {
  HeadlessDriver d;
  SpriteRenderer* sq = nullptr;
  d.BuildScene([&] {
    MakeCamera();
    sq = MakeSquare("sq", {0, 0}, {1, 1}, kRedC);
  });
  d.Step();
  EXPECT_EQ(d.drawCount(), 1);
  d.Step(30);
  EXPECT_EQ(d.drawCount(), 1);
  sq->color = kGreenC;  // a plain field write, no change notice
  d.Step();
  EXPECT_EQ(d.drawCount(), 2);
  EXPECT_EQ(d.ReadPixels().At(270, 480), kGreen);
  sq->gameObject()->SetPosition({1, 0, 0});
  d.Step(5);
  EXPECT_EQ(d.drawCount(), 3);
}

TEST(IdleFrames, TheLoopSleepsOnlyWhenNothingIsPending) {
  HeadlessDriver d;
  GameObject* obj = nullptr;
  d.BuildScene([&] {
    MakeCamera();
    obj = MakeSquare("sq", {0, 0}, {1, 1}, kRedC)->gameObject();
  });
  d.Step();
  EXPECT_FALSE(d.wouldSleep());  // it just drew
  d.Step();
  EXPECT_TRUE(d.wouldSleep());

  auto* c = obj->GetComponent<SpriteRenderer>();
  bool called = false;
  c->Invoke([&called] { called = true; }, 0.5f);  // the loop sleeps until a delayed call is due
  d.Step();
  EXPECT_TRUE(d.wouldSleep());
  EXPECT_NEAR(d.sleepSeconds(), 0.5 - 1.0 / 60.0, 1e-4);
  d.Step(28);
  EXPECT_FALSE(called);
  EXPECT_NEAR(d.sleepSeconds(), 1.0 / 60.0, 1e-4);
  d.Step();
  EXPECT_TRUE(called);
  EXPECT_EQ(d.sleepSeconds(), std::numeric_limits<double>::infinity());

  auto* anim = obj->AddComponent<Animator>();
  anim->AddState("Pulse", AnimationClip::FromJson(R"({"length": 0.2, "scale": [[0, 1], [0.2, 1]]})"));
  anim->Play("Pulse");
  d.Step(2);
  EXPECT_FALSE(d.wouldSleep());  // the pose does not change, but the animator runs
  d.Step(12);
  EXPECT_TRUE(d.wouldSleep());

  d.PointerDown({10, 10});
  d.Step(2);
  EXPECT_FALSE(d.wouldSleep());  // a held pointer may be dragging
  d.PointerUp({10, 10});
  d.Step(2);
  EXPECT_TRUE(d.wouldSleep());
}

}  // namespace
