// The icon command's capture of one tube of a level.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/Image.h"
#include "engine/resources/Resources.h"
#include "game/board/BoardScene.h"
#include "tools/decant-icon/TubeIcon.h"

namespace {

namespace fs = std::filesystem;

// Four tubes; the second holds two layers of colour 1 and nothing else.
constexpr const char* kLevel =
    R"({"no": 3, "map": [{"values": [0, 2, 3, 0]}, {"values": [1, 1]}, {"values": [2, 0, 3]}, {"values": []}]})";

class TubeIconTest : public testing::Test {
 protected:
  fs::path out = fs::temp_directory_path() / ("decant-tube-icon-" + std::to_string(::getpid()) + ".png");
  void SetUp() override { engine::Resources::SetAssetRoot(DECANT_TEST_ASSET_DIR); }
  void TearDown() override { fs::remove(out); }

  decant::TubeIconRequest Request(int tube) const {
    decant::TubeIconRequest r;
    r.levelJson = kLevel;
    r.tube = tube;
    r.height = 256;
    r.outPath = out.string();
    return r;
  }
};

// Index of the table colour an opaque pixel shows (the glass in front tints
// it a little), or -1 when it is none of them. The software blender may round
// the alpha of an opaque pixel under glass down by a step or two.
int ColourShown(engine::Rgba8 p, const std::vector<engine::Color>& table) {
  if (p.a < 250) return -1;
  int best = -1;
  float bestDistance = 60.0f;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const float dr = p.r - table[i].r * 255.0f;
    const float dg = p.g - table[i].g * 255.0f;
    const float db = p.b - table[i].b * 255.0f;
    const float d = std::sqrt(dr * dr + dg * dg + db * db);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

TEST_F(TubeIconTest, CapturesOnlyTheChosenTubeWithItsLiquid) {
  EXPECT_EQ(decant::MakeTubeIcon(Request(1)), out.string());
  const engine::Image png = engine::LoadImageFile(out.string());
  ASSERT_EQ(png.height(), 256);
  EXPECT_GT(png.width(), 16);
  EXPECT_LT(png.width(), png.height());  // a tall tube, not the whole board

  const auto colors = decant::LoadLiquidColors(decant::LoadBoardTuning());
  ASSERT_GT(colors.size(), 3u);
  // Colour 1 fills the lower half down the middle; nothing else shows there.
  int liquid = 0;
  for (int y = 0; y < png.height(); ++y) {
    const int shown = ColourShown(png.At(png.width() / 2, y), colors);
    if (shown == -1) continue;
    EXPECT_EQ(shown, 1) << "row " << y;
    EXPECT_GT(y, png.height() / 2) << "liquid above the second layer";
    ++liquid;
  }
  EXPECT_GT(liquid, png.height() / 4);
  // The border around the tube is see-through: no neighbour leaks in.
  for (int y = 0; y < png.height(); ++y) {
    EXPECT_EQ(png.At(0, y).a, 0) << "row " << y;
    EXPECT_EQ(png.At(png.width() - 1, y).a, 0) << "row " << y;
  }
}

TEST_F(TubeIconTest, RefusesATubeTheLevelDoesNotHave) {
  EXPECT_THROW(decant::MakeTubeIcon(Request(4)), std::invalid_argument);
  EXPECT_THROW(decant::MakeTubeIcon(Request(-1)), std::invalid_argument);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
