// Colour-symbol mode: with the setting on, every whole layer of liquid carries
// its colour's symbol, upright, on the board's next frame; each colour the
// levels use has a symbol of its own; with it off nothing extra is drawn.

#include <set>

#include "engine/media/PolygonRenderer.h"
#include "game/board/LevelSurfaces.h"
#include "game/data/SymbolSetting.h"
#include "tests/board/BoardFixture.h"

namespace decant::testing {
namespace {

constexpr int R = 0, B = 1, G = 2;

class ColourSymbolsTest : public BoardFixture {
 protected:
  static const std::vector<std::int32_t>& Shown(const Tube* t) {
    return t->GetComponent<LevelSurfaces>()->SymbolsShown();
  }
  // Symbol polygons of the tube that draw something.
  static int DrawnSymbolParts(const Tube* t) {
    int n = 0;
    for (const auto* poly : t->gameObject()->GetComponentsInChildren<engine::PolygonRenderer>()) {
      if (poly->gameObject()->name.rfind("Symbol", 0) == 0 && poly->isVisible()) ++n;
    }
    return n;
  }
};

TEST_F(ColourSymbolsTest, EachWholeLayerCarriesItsColoursSymbolWhileTheSettingIsOn) {
  EXPECT_FALSE(SymbolSetting::On());  // off on first launch
  Build({{R, R, B}, {G}, {}});
  Step();
  EXPECT_TRUE(Shown(TubeAt(0)).empty());
  EXPECT_EQ(DrawnSymbolParts(TubeAt(0)), 0);

  SymbolSetting::SetOn(true);
  EXPECT_EQ(PlayerData::GetInt(SymbolSetting::kKey, -1), 1);
  Step();
  EXPECT_EQ(Shown(TubeAt(0)), (std::vector<std::int32_t>{R, R, B}));
  EXPECT_EQ(Shown(TubeAt(1)), (std::vector<std::int32_t>{G}));
  EXPECT_TRUE(Shown(TubeAt(2)).empty());
  EXPECT_GT(DrawnSymbolParts(TubeAt(0)), 0);

  // A pour carries the symbols with the liquid once each layer has arrived whole.
  Tap(0);
  Tap(2);
  Settle();
  EXPECT_EQ(Shown(TubeAt(0)), (std::vector<std::int32_t>{R, R}));
  EXPECT_EQ(Shown(TubeAt(2)), (std::vector<std::int32_t>{B}));

  SymbolSetting::SetOn(false);
  EXPECT_EQ(PlayerData::GetInt(SymbolSetting::kKey, -1), 0);
  Step();
  EXPECT_TRUE(Shown(TubeAt(0)).empty());
  EXPECT_EQ(DrawnSymbolParts(TubeAt(0)), 0);
}

// The symbol on a layer is its table shape at the symbol size on the screen,
// point for point, the right way up: not turned, not mirrored.
TEST_F(ColourSymbolsTest, ASymbolIsDrawnAsItsShapeTheRightWayUp) {
  SymbolSetting::SetOn(true);
  Build({{B, R}, {}});
  Step();
  const Tube* tube = TubeAt(0);
  const auto* surfaces = tube->GetComponent<LevelSurfaces>();
  ASSERT_EQ(Shown(tube), (std::vector<std::int32_t>{B, R}));
  const auto& shape = surfaces->parts.symbols[static_cast<std::size_t>(B) % surfaces->parts.symbols.size()];
  const float size = surfaces->parts.symbolSize * tube->gameObject()->lossyScale().x;
  engine::GameObject* slot = nullptr;
  for (engine::GameObject* child : tube->gameObject()->children()) {
    if (child->name == "Symbol0") slot = child;  // the bottom layer's
  }
  ASSERT_NE(slot, nullptr);
  const auto pieces = slot->GetComponentsInChildren<engine::PolygonRenderer>();
  ASSERT_GE(pieces.size(), shape.size());
  for (std::size_t k = 0; k < shape.size(); ++k) {
    SCOPED_TRACE(k);
    const auto& points = pieces[k]->points();
    ASSERT_EQ(points.size(), shape[k].size());
    const engine::Vec3 first = slot->TransformPoint({points[0].x, points[0].y, 0.0f});
    for (std::size_t j = 1; j < points.size(); ++j) {
      const engine::Vec3 p = slot->TransformPoint({points[j].x, points[j].y, 0.0f});
      EXPECT_NEAR(p.x - first.x, (shape[k][j].x - shape[k][0].x) * size, 1e-4f) << j;
      EXPECT_NEAR(p.y - first.y, (shape[k][j].y - shape[k][0].y) * size, 1e-4f) << j;
    }
  }
}

TEST_F(ColourSymbolsTest, TheLevelColoursHaveDistinctSymbols) {
  const SymbolTable& table = LoadSymbolTable();
  ASSERT_GE(table.symbols.size(), 12u);  // the level pack uses colour ids 0 to 11
  std::set<std::vector<std::vector<std::pair<float, float>>>> distinct;
  for (const auto& symbol : table.symbols) {
    std::vector<std::vector<std::pair<float, float>>> key;
    for (const auto& part : symbol) {
      std::vector<std::pair<float, float>> points;
      for (const TuningVec2& p : part) points.emplace_back(p.x, p.y);
      key.push_back(points);
    }
    distinct.insert(key);
  }
  EXPECT_EQ(distinct.size(), table.symbols.size());
}

}  // namespace
}  // namespace decant::testing
