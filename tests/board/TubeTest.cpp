// The tube as a container, its liquid layers and its motions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Prefab.h"
#include "engine/media/Audio.h"
#include "engine/media/MediaAssets.h"
#include "engine/media/PolygonRenderer.h"
#include "engine/media/SpriteRenderer.h"
#include "tests/board/BoardFixture.h"

namespace decant::testing {
namespace {

class TubeTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    tuning = LoadBoardTuning();
    auto* cam = engine::CreateGameObject("Main Camera");
    cam->tag = engine::Camera::kMainTag;
    cam->AddComponent<engine::Camera>()->orthographicSize = 8.0f;
    prefab = MakeTubePrefab(tuning, LoadLiquidColors(tuning));
  }
  Tube* MakeTube(std::vector<LiquidRun> runs, engine::Vec3 at = {1.0f, -2.0f, 0.0f}) {
    auto* obj = engine::Instantiate(prefab, at, engine::Quat::Identity());
    auto* t = obj->GetComponent<Tube>();
    t->Init(runs);
    return t;
  }
  // Height of one layer in world units.
  float Layer() const { return tuning.layer.spriteSize * LiquidLayer::kScaleToTubeUnits * tuning.tube.scale; }

  BoardTuning tuning;
  engine::Prefab prefab;
};

TEST_F(TubeTest, InitFillsOnceBottomFirstAndFixesBothSites) {
  Tube* t = MakeTube({{2, 2.0f}, {5, 1.0f}});
  ASSERT_EQ(t->Layers().size(), 2u);
  EXPECT_EQ(Contents(t), (Stack{{2, 2.0f}, {5, 1.0f}}));
  EXPECT_TRUE(t->Layers()[0]->IsBottom());
  EXPECT_FALSE(t->Layers()[1]->IsBottom());
  EXPECT_EQ(t->TopLayer(), t->Layers()[1]);
  EXPECT_FLOAT_EQ(t->TotalAmount(), 3.0f);
  EXPECT_TRUE(t->Initialized());
  EXPECT_EQ(t->LiftedPosition(), (engine::Vec2{1.0f, -1.5f}));
  EXPECT_EQ(t->HomePosition(), (engine::Vec3{1.0f, -2.0f, 0.0f}));
  // The second layer starts where the first one's liquid ends.
  const engine::Vec3 second = t->Layers()[1]->gameObject()->position();
  EXPECT_NEAR(second.y, -2.0f + 2.0f * Layer(), 1e-5f);

  t->Init(std::vector<LiquidRun>{{1, 1.0f}});
  EXPECT_EQ(t->Layers().size(), 2u);

  Tube* empty = MakeTube({}, {0.0f, 3.0f, 0.0f});
  EXPECT_TRUE(empty->Initialized());
  EXPECT_EQ(empty->TopLayer(), nullptr);
  EXPECT_EQ(empty->TotalAmount(), 0.0f);
  EXPECT_EQ(empty->LiftedPosition(), (engine::Vec2{0.0f, 3.5f}));
  empty->Init(std::vector<LiquidRun>{{1, 1.0f}});
  EXPECT_EQ(empty->TopLayer(), nullptr);
}

TEST_F(TubeTest, AddedLayerGoesOnTopAndAnUnknownColourLeavesNone) {
  Tube* t = MakeTube({{0, 1.0f}, {3, 2.0f}});
  t->AddLayer(4, 1.0f);
  EXPECT_EQ(Contents(t), (Stack{{0, 1.0f}, {3, 2.0f}, {4, 1.0f}}));
  EXPECT_FALSE(t->TopLayer()->IsBottom());

  Tube* empty = MakeTube({});
  // A colour outside the table is refused and leaves no layer behind.
  EXPECT_THROW(empty->AddLayer(1000, 1.0f), std::out_of_range);
  EXPECT_EQ(empty->TopLayer(), nullptr);
}

TEST_F(TubeTest, LayerLaysOutBodyAndFloorForItsAmount) {
  Tube* t = MakeTube({{0, 2.0f}, {1, 0.0f}});
  LiquidLayer* floorSeg = t->Layers()[0];
  LiquidLayer* top = t->Layers()[1];
  const float A = tuning.layer.spriteSize;
  const float F = tuning.layer.floorSize;
  auto body = [](LiquidLayer* w) { return w->Body()->gameObject(); };
  auto floorShown = [](LiquidLayer* w) { return w->parts.floor->gameObject()->activeSelf(); };

  // Non-floor layer at 0.
  EXPECT_FALSE(floorShown(top));
  EXPECT_EQ(body(top)->localPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(body(top)->localScale().y, 0.0f);
  // Floor layer of 2.
  EXPECT_TRUE(floorShown(floorSeg));
  EXPECT_FLOAT_EQ(body(floorSeg)->localPosition().y, F);
  EXPECT_FLOAT_EQ(body(floorSeg)->localScale().y, 2 * A - F);
  // A floor layer at 0, as a pour into an empty tube makes it.
  floorSeg->SetAmount(0.0f);
  EXPECT_FLOAT_EQ(body(floorSeg)->localScale().y, -F);
  // Switching the flag relays the sprites without a new amount.
  top->SetAmount(2.0f);
  top->SetIsBottom(true);
  EXPECT_FLOAT_EQ(body(top)->localPosition().y, F);
  EXPECT_FLOAT_EQ(body(top)->localScale().y, 2 * A - F);
  top->SetIsBottom(false);
  EXPECT_EQ(body(top)->localPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(body(top)->localScale().y, 2 * A);
  top->SetAmount(3.0f);
  EXPECT_FLOAT_EQ(top->Scale(), 3 * A * LiquidLayer::kScaleToTubeUnits);
  top->SetIsBottom(true);
  EXPECT_FLOAT_EQ(top->Scale(), 3 * A * LiquidLayer::kScaleToTubeUnits);

  // Colouring reaches the hidden floor sprite too; a bad id changes nothing.
  top->SetIsBottom(false);
  top->SetColorId(2);
  EXPECT_EQ(top->parts.floor->color, top->parts.colors[2]);
  EXPECT_EQ(top->Body()->color, top->parts.colors[2]);
  EXPECT_THROW(top->SetColorId(-1), std::out_of_range);
  EXPECT_THROW(top->SetColorId(static_cast<int>(top->parts.colors.size())), std::out_of_range);
  EXPECT_EQ(top->ColorId(), 2);
  EXPECT_EQ(top->Body()->color, top->parts.colors[2]);
}

TEST_F(TubeTest, SurfacePointFollowsTheLiquid) {
  Tube* empty = MakeTube({});
  EXPECT_EQ(empty->LiquidTopPoint(), (engine::Vec2{1.0f, -2.0f}));
  Tube* t = MakeTube({{0, 2.0f}, {1, 1.0f}}, {-1.0f, 0.0f, 0.0f});
  t->gameObject()->SetRotation(engine::Quat::FromAngleZ(90.0f));
  const engine::Vec2 p = t->LiquidTopPoint();
  EXPECT_NEAR(p.x, -1.0f - 3 * Layer(), 1e-5f);  // the tube's up axis now points left
  EXPECT_NEAR(p.y, 0.0f, 1e-5f);
}

TEST_F(TubeTest, ApproachSideAndPouringLip) {
  struct Case {
    float sx, tx;
    bool rightSide;
  };
  const Case sides[] = {{2.5f, 0.0f, true},
                        {2.5f, 2.0f, false},
                        {-2.5f, -2.0f, true},
                        {-1.0f, 0.5f, false},
                        {0.5f, 0.5f, false},
                        {-2.0f, -1.0f, false},
                        // Either side of the edge lean's threshold at 1.7.
                        {2.5f, 1.8f, false},
                        {2.5f, 1.6f, true},
                        {-2.5f, -1.8f, true},
                        {-2.5f, -1.6f, false}};
  for (const Case& c : sides) {
    EXPECT_EQ(Tube::ApproachesFromRight(c.sx, c.tx), c.rightSide) << c.sx << " " << c.tx;
    // Standing on the chosen side, the tube leans over the target with the lip
    // that faces it: from the left side the right lip, from the right side the left.
    const float ox = 1.25f;
    const float standX = c.tx + (c.rightSide ? ox : -ox);
    EXPECT_EQ(Tube::PoursFromRightLip(standX, c.tx), !c.rightSide) << c.sx << " " << c.tx;
  }
  // Level with the target counts as right of it, except far right.
  EXPECT_FALSE(Tube::PoursFromRightLip(0.5f, 0.5f));
  EXPECT_TRUE(Tube::PoursFromRightLip(2.0f, 2.0f));
  EXPECT_TRUE(Tube::PoursFromRightLip(1.8f, 1.8f));
  EXPECT_FALSE(Tube::PoursFromRightLip(1.6f, 1.6f));

  EXPECT_FLOAT_EQ(Tube::MoveRateFor(1.0f), 5.0f);
  EXPECT_FLOAT_EQ(Tube::MoveRateFor(2.0f), 2.5f);
  EXPECT_TRUE(std::isinf(Tube::MoveRateFor(0.0f)));
}

TEST_F(TubeTest, LiftAndDropTakeTwelveFramesAndADropInterruptsALift) {
  Tube* t = MakeTube({{0, 1.0f}});
  const int before = engine::Audio::playCount();
  t->Lift();  // first step at once
  EXPECT_TRUE(t->IsLifted());
  EXPECT_TRUE(t->IsInFront());
  EXPECT_EQ(engine::Audio::playCount(), before + 1);
  Step(10);
  EXPECT_TRUE(t->IsOwnMoveRunning());
  EXPECT_LT(Pos(t).y, -1.5f);
  Step(1);
  EXPECT_EQ(t->gameObject()->position(), (engine::Vec3{1.0f, -1.5f, 0.0f}));
  EXPECT_THROW(t->Lift(), engine::InvalidOperationError);

  t->Drop();
  Step(4);
  t->Lift();  // back up from half-way
  const float from = Pos(t).y;
  EXPECT_GT(from, -2.0f);
  Step(11);
  EXPECT_EQ(t->gameObject()->position(), (engine::Vec3{1.0f, -1.5f, 0.0f}));

  // A tube in a pour neither lifts nor drops.
  t->Hold();
  t->Drop();
  EXPECT_TRUE(t->IsLifted());
}

TEST_F(TubeTest, DropSoundOnlyWithSoundOnAndFrontDrawingSparesTheStream) {
  Tube* t = MakeTube({{0, 2.0f}, {1, 1.0f}});
  int count = engine::Audio::playCount();
  t->Drop();  // a resting tube still "drops" with its sound
  EXPECT_EQ(engine::Audio::playCount(), ++count);
  SoundSetting::SetSoundOn(false);
  t->Lift();
  t->Drop();
  EXPECT_EQ(engine::Audio::playCount(), count);
  SoundSetting::SetSoundOn(true);

  engine::SpriteRenderer* hiddenFloor = t->Layers()[1]->parts.floor;
  hiddenFloor->sortingLayerName = "Custom";
  t->Layers()[0]->Body()->sortingLayerName = "Custom";
  // The stream and its splash keep their own layer: they run down into the
  // target under its glass whether or not the pouring tube is drawn in front.
  t->SetInFront(true);
  EXPECT_EQ(t->parts.stream->sortingLayerName, "Default");
  for (const engine::PolygonRenderer* part : t->parts.splash) EXPECT_EQ(part->sortingLayerName, "Default");
  t->SetInFront(false);
  for (auto* r : t->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    if (r == t->parts.stream) {
      EXPECT_EQ(r->sortingLayerName, "Default");
    } else if (r == hiddenFloor) {
      EXPECT_EQ(r->sortingLayerName, "Custom");
    } else {
      EXPECT_EQ(r->sortingLayerName, "Default") << r->gameObject()->name;
    }
  }
}

}  // namespace
}  // namespace decant::testing

namespace decant::testing {
namespace {

// An empty media asset folder with a tuning/ folder, the asset root while it
// lives; the previous root comes back and the folder goes when it ends.
class ScratchMediaAssets {
 public:
  explicit ScratchMediaAssets(const std::string& name)
      : previous_(engine::MediaAssets::Root()),
        dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_ / "tuning");
    engine::MediaAssets::SetRoot(dir_.string());
  }
  ~ScratchMediaAssets() {
    engine::MediaAssets::SetRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchMediaAssets(const ScratchMediaAssets&) = delete;
  ScratchMediaAssets& operator=(const ScratchMediaAssets&) = delete;

  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir_ / file) << text; }

 private:
  std::string previous_;
  std::filesystem::path dir_;
};

// The colour table is read from the game's tuning data, with the board's own
// fallback colours when that file is missing or damaged.
TEST(BoardColours, ReadFromTheColourTableOrFallBack) {
  const ScratchMediaAssets assets("decant-board-colours");
  BoardTuning tuning;
  tuning.fallbackLiquidColors = {"#010203"};

  EXPECT_EQ(LoadLiquidColors(tuning), (std::vector<engine::Color>{engine::Color::FromHex("#010203")}));
  assets.Write("tuning/colors.json", R"({"liquidColors": ["#FF0000", "#00FF0080"]})");
  EXPECT_EQ(LoadLiquidColors(tuning),
            (std::vector<engine::Color>{engine::Color::FromHex("#FF0000"), engine::Color::FromHex("#00FF0080")}));
  // Damaged tables: not a list, an entry that is no colour, no colour at all.
  for (const char* damaged :
       {R"({"liquidColors": "red"})", R"({"liquidColors": ["#FF0000", "red"]})", R"({"liquidColors": []})"}) {
    assets.Write("tuning/colors.json", damaged);
    std::vector<engine::Color> colors;
    EXPECT_NO_THROW(colors = LoadLiquidColors(tuning)) << damaged;
    EXPECT_EQ(colors, (std::vector<engine::Color>{engine::Color::FromHex("#010203")})) << damaged;
  }
}

// A damaged board tuning file is one error line naming it, then the built-in values.
TEST(BoardTuningFile, DamagedFileIsNamedAndTheDefaultsAreUsed) {
  const ScratchMediaAssets assets("decant-board-tuning");
  ErrorLines logged;
  const std::vector<std::string>& errors = logged.lines();
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {{R"({"tube": {"scale": )", "not valid JSON"},
               {R"({"tube": {"scale": "big"}})", "tube/scale is \"big\", not a number"},
               {R"({"tube": {"glassColor": "zzz"}})", "tube/glassColor is \"zzz\", not a colour"}};
  for (const auto& c : cases) {
    logged.Clear();
    assets.Write("tuning/board.json", c.text);
    BoardTuning t;
    EXPECT_NO_THROW(t = LoadBoardTuning()) << c.text;
    EXPECT_TRUE(t == BoardTuning{}) << c.text;
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors[0].rfind("tuning/board.json: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace decant::testing
