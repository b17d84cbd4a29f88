// A turned tube draws each layer of liquid as the part of its inside between
// two horizontal surfaces, covering an area in proportion to the layer's
// amount, whatever the angle and also while a pour runs.

#include <cmath>

#include "engine/media/PolygonRenderer.h"
#include "game/board/LevelSurfaces.h"
#include "tests/board/BoardFixture.h"

namespace decant::testing {
namespace {

// Builds small boards, turns a tube or whatever holds it, steps a frame and measures the polygons
// the layers then draw. The polygons are read back in world coordinates, so height means height on
// the screen whatever the tube's angle. Their areas are divided by the world area of one unit of
// liquid, which makes them directly comparable with each layer's amount. A test that builds
// several boards resets the engine before each, and a turn must be followed by a step or a refresh
// before anything is read.
constexpr int R = 0, B = 1, G = 2;

// A layer without a polygon renderer yields an empty outline, which AreaOf then counts as zero
// area.
std::vector<engine::Vec2> WorldPolygon(const LiquidLayer* layer) {
  std::vector<engine::Vec2> out;
  const auto* poly = layer->GetComponent<engine::PolygonRenderer>();
  if (!poly) return out;
  for (const engine::Vec2& p : poly->points()) {
    const engine::Vec3 w = layer->gameObject()->TransformPoint({p.x, p.y, 0.0f});
    out.push_back({w.x, w.y});
  }
  return out;
}

// Shoelace sum, positive for counter-clockwise corners: the unit square from (0,0) gives 0 + 1 + 1
// + 0 = 2, halved to 1. A clockwise outline comes out negative, so the area checks also fail on
// reversed winding.
double AreaOf(const std::vector<engine::Vec2>& p) {
  double twice = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const engine::Vec2 a = p[i], b = p[(i + 1) % p.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return 0.5 * twice;
}

class LevelSurfaceTest : public BoardFixture {
 protected:
  // World area drawn for one layer of liquid.
  double WorldAreaPerLayer(const Tube* t) const {
    const auto* levels = t->GetComponent<LevelSurfaces>();
    const engine::Vec3 s = t->gameObject()->lossyScale();
    // AreaPerLayer is in the tube's own units; an area grows by the product of both scales, and
    // turning leaves it unchanged.
    return levels->AreaPerLayer() * s.x * s.y;
  }
};

TEST_F(LevelSurfaceTest, TurnedTubeDrawsLevelLayersOfTheirAmount) {
  const float angles[] = {0.0f, 25.0f, -40.0f, 82.0f, -82.0f, 140.0f};
  const std::vector<int> contents[] = {{R, R, B}, {R, B, G, B}, {G}};
  for (const std::vector<int>& column : contents) {
    for (float angle : angles) {
      SCOPED_TRACE(std::to_string(column.size()) + " layers at " + std::to_string(angle) + " degrees");
      engine::Engine::ResetForTests();
      Build({column, {}});
      Tube* tube = TubeAt(0);
      tube->gameObject()->SetRotation(engine::Quat::FromAngleZ(angle));
      Step();
      const double unit = WorldAreaPerLayer(tube);
      const auto& layers = tube->Layers();
      float below = -INFINITY;
      for (std::size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE("layer " + std::to_string(i));
        const std::vector<engine::Vec2> poly = WorldPolygon(layers[i]);
        ASSERT_GE(poly.size(), 3u);
        EXPECT_NEAR(AreaOf(poly) / unit, layers[i]->Amount(), 2e-3);
        float top = -INFINITY, bottom = INFINITY;
        for (const engine::Vec2& p : poly) {
          top = std::max(top, p.y);
          bottom = std::min(bottom, p.y);
        }
        // The upper surface is a horizontal edge: two corners at the top height, apart.
        float left = INFINITY, right = -INFINITY;
        for (const engine::Vec2& p : poly) {
          // A lone corner at the top would leave left equal to right, so the width check below
          // rejects a peak.
          if (std::fabs(p.y - top) < 1e-4f) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
          }
        }
        EXPECT_GT(right - left, 0.1f);
        // Each layer starts where the one below it ends.
        if (i > 0) {
          EXPECT_NEAR(bottom, below, 1e-4f);
        }
        // Relies on Layers() running from the bottom up.
        below = top;
      }
    }
  }
}

TEST_F(LevelSurfaceTest, SurfacesStayLevelWhenWhatHoldsTheTubesTurns) {
  Build({{R, B}, {}});
  Step();
  Tube* tube = TubeAt(0);
  // Only the parent turns here, so surfaces levelled by the tube's local rotation alone would tilt
  // on the screen.
  engine::GameObject* holder = tube->gameObject()->parent();
  ASSERT_NE(holder, nullptr);
  for (const float angle : {30.0f, 0.0f, -55.0f}) {
    SCOPED_TRACE(std::to_string(angle) + " degrees");
    holder->SetRotation(engine::Quat::FromAngleZ(angle));
    Step();
    // The top layer's upper edge is horizontal on the screen: two corners at its top.
    const std::vector<engine::Vec2> poly = WorldPolygon(tube->Layers().back());
    ASSERT_GE(poly.size(), 3u);
    float top = -INFINITY;
    for (const engine::Vec2& p : poly) top = std::max(top, p.y);
    int atTop = 0;
    for (const engine::Vec2& p : poly) atTop += std::fabs(p.y - top) < 1e-4f ? 1 : 0;
    EXPECT_GE(atTop, 2);
  }
}

TEST_F(LevelSurfaceTest, EveryAngleAndFillCutsWithinAPolygonsCorners) {
  for (const std::vector<int>& column : {std::vector<int>{R}, {R, B}, {R, B, R}, {R, B, G, B}}) {
    engine::Engine::ResetForTests();
    Build({column, {}});
    Tube* tube = TubeAt(0);
    auto* levels = tube->GetComponent<LevelSurfaces>();
    // Stops at 177 because 180 degrees is the same pose as -180.
    for (int angle = -180; angle < 180; angle += 3) {
      tube->gameObject()->SetRotation(engine::Quat::FromAngleZ(static_cast<float>(angle)));
      EXPECT_NO_THROW(levels->Refresh()) << column.size() << " layers at " << angle << " degrees";
    }
  }
}

TEST_F(LevelSurfaceTest, AFullUprightTubeReachesItsUsualHeight) {
  Build({{R, R, B, G}, {}});
  Step();
  const Tube* tube = TubeAt(0);
  float top = -INFINITY;
  for (const engine::Vec2& p : WorldPolygon(tube->Layers().back())) top = std::max(top, p.y);
  EXPECT_NEAR(top, tube->LiquidTopPoint().y, 1e-3f);
}

TEST_F(LevelSurfaceTest, DrawnAreasFollowTheAmountsThroughAPour) {
  Build({{B, R, R}, {R}, {}});
  Tap(0);
  Tap(1);
  int checked = 0;
  // The frame cap keeps a pour that never comes to rest from hanging the test.
  for (int frame = 0; frame < 150 && !board->IsAtRest(); ++frame) {
    Step();
    for (const Tube* t : {TubeAt(0), TubeAt(1)}) {
      for (const LiquidLayer* layer : t->Layers()) {
        const double drawn = AreaOf(WorldPolygon(layer)) / WorldAreaPerLayer(t);
        // An amount below zero counts as nothing drawn.
        EXPECT_NEAR(drawn, std::max(layer->Amount(), 0.0f), 2e-3) << "frame " << frame;
        ++checked;
      }
    }
  }
  // Guards against a loop that ends early and passes having measured almost nothing.
  EXPECT_GT(checked, 100);
  // The two reds poured join the one waiting: 1 + 2 = 3.
  EXPECT_EQ(Contents(TubeAt(1)), (Stack{{R, 3.0f}}));
}

}  // namespace
}  // namespace decant::testing
