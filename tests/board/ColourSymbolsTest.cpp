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
