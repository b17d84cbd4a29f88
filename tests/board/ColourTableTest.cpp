// The shipped liquid colours stay far apart for every viewer: the closest two
// colours of the table, and the closest colour to the board's background and
// glass, measured in CIEDE2000 with normal vision and with each kind of
// dichromacy simulated.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/media/MediaAssets.h"
#include "engine/media/Shapes.h"
#include "game/board/BoardScene.h"
#include "game/board/ColorDifference.h"

namespace decant {
namespace {

// Thresholds for the shipped table. The old table reached 16.1 with normal
// vision and 3.2 to 5.4 with a dichromacy simulated (lime against green, pink
// against grey); a difference of about 10 is clearly two colours at a glance.
constexpr double kMinPairNormal = 20.0;
constexpr double kMinPairSimulated = 10.0;
constexpr double kMinFromSurroundings = 15.0;
// The colours the levels use are vivid: the mean CIELAB chroma of ids 0 to 11.
// (The muted table of salmon, cream and khaki this replaced had 56.)
constexpr double kMinMeanChroma = 65.0;

TEST(ColourDifference, MatchesPublishedCiede2000Pairs) {
  struct Case {
    Lab x, y;
    double expected;
  };
  // From the CIEDE2000 reference data set (Sharma, Wu and Dalal): hue wrap,
  // achromatic and lightness-dominated pairs.
  const Case cases[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DeltaE2000(c.x, c.y), c.expected, 1e-4);
    EXPECT_NEAR(DeltaE2000(c.y, c.x), c.expected, 1e-4);
  }
}

TEST(ColourDifference, SimulatedDichromacyMergesTheColoursItShould) {
  const engine::Color red = engine::Color::FromHex("#D83A3A"), green = engine::Color::FromHex("#6F8F2A");
  const double normal = ClosestPairOf({red, green}, Vision::Normal).distance;
  // Red against olive green collapses for red-green dichromats but not for tritanopes.
  EXPECT_LT(ClosestPairOf({red, green}, Vision::Deuteranopia).distance, normal / 2.0);
  EXPECT_LT(ClosestPairOf({red, green}, Vision::Protanopia).distance, normal / 2.0);
  EXPECT_GT(ClosestPairOf({red, green}, Vision::Tritanopia).distance, normal / 2.0);
  // Greys look the same to everyone.
  const engine::Color grey = engine::Color::FromHex("#808080");
  for (Vision v : kAllVisions) {
    const engine::Color seen = SimulateVision(grey, v);
    EXPECT_NEAR(seen.r, grey.r, 0.01f) << VisionName(v);
    EXPECT_NEAR(seen.b, grey.b, 0.01f) << VisionName(v);
  }
}

std::vector<engine::Color> Surroundings(const BoardTuning& tuning) {
  // The board's backgrounds, and the empty glass and its outline over each.
  std::vector<engine::Color> backgrounds{engine::Color::FromHex(tuning.cameraBackground)};
  if (const auto path = engine::MediaAssets::Find("tuning/ui.json")) {
    std::ifstream in(*path);
    const auto colours = nlohmann::json::parse(in).at("colors");
    for (const char* key : {"backgroundTop", "backgroundBottom"}) {
      backgrounds.push_back(engine::Color::FromHex(colours.at(key).get<std::string>()));
    }
  } else {
    ADD_FAILURE() << "tuning/ui.json not found";
  }
  engine::shapes::ShapeSpec tube;
  EXPECT_TRUE(engine::shapes::Lookup(tuning.tube.glassSprite, tube));
  engine::Color outline = engine::Color::FromHex(tuning.tube.glassColor);
  engine::Color inside = outline;
  inside.a *= tube.extra.at("glassAlpha");
  std::vector<engine::Color> out;
  for (const engine::Color& bg : backgrounds) {
    out.push_back(bg);
    out.push_back(Over(inside, bg));
    out.push_back(Over(outline, bg));
  }
  return out;
}

TEST(ColourTable, ShippedColoursStayApartForEveryViewer) {
  const BoardTuning tuning = LoadBoardTuning();
  const std::vector<engine::Color> colours = LoadLiquidColors(tuning);
  ASSERT_GE(colours.size(), 12u);  // the level pack uses colour ids 0 to 11
  const std::vector<engine::Color> around = Surroundings(tuning);
  for (Vision v : kAllVisions) {
    SCOPED_TRACE(VisionName(v));
    const ClosestPair pair = ClosestPairOf(colours, v);
    EXPECT_GE(pair.distance, v == Vision::Normal ? kMinPairNormal : kMinPairSimulated)
        << "colours " << pair.first << " and " << pair.second;
    const ClosestPair near = ClosestToReferences(colours, around, v);
    EXPECT_GE(near.distance, kMinFromSurroundings) << "colour " << near.first << " against surrounding " << near.second;
  }
  double chroma = 0.0;
  for (std::size_t id = 0; id < 12; ++id) {
    const Lab lab = ToLab(colours[id]);
    chroma += std::hypot(lab.a, lab.b);
  }
  EXPECT_GE(chroma / 12.0, kMinMeanChroma);
}

}  // namespace
}  // namespace decant
