// Where the GPU atlas puts pictures: inside a page with their margins, never
// over one another, on a new page when one is full, and not at all when a
// picture cannot fit a page.
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/TextureAtlas.h"

namespace {

using engine::AtlasPacker;

struct Placed {
  AtlasPacker::Place place;
  int w, h;
};

// Picture rectangles grown by the margin must lie in the page and not overlap.
void ExpectApart(const std::vector<Placed>& placed, int pageSize, int margin) {
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& a = placed[i];
    EXPECT_GE(a.place.x - margin, 0);
    EXPECT_GE(a.place.y - margin, 0);
    EXPECT_LE(a.place.x + a.w + margin, pageSize);
    EXPECT_LE(a.place.y + a.h + margin, pageSize);
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const Placed& b = placed[j];
      if (a.place.page != b.place.page) continue;
      const bool apart =
          a.place.x + a.w + margin <= b.place.x - margin || b.place.x + b.w + margin <= a.place.x - margin ||
          a.place.y + a.h + margin <= b.place.y - margin || b.place.y + b.h + margin <= a.place.y - margin;
      EXPECT_TRUE(apart) << "pictures " << i << " and " << j << " overlap";
    }
  }
}

TEST(AtlasPacker, KeepsPicturesAndTheirMarginsApartWithinTheirPages) {
  // Mixed sizes as a board and its UI bring them: tall glass, small icons, strips.
  const int sizes[][2] = {{112, 400}, {6, 6}, {96, 96}, {16, 16}, {4, 4},    {224, 800}, {38, 38},
                          {300, 34},  {1, 1}, {58, 58}, {66, 66}, {400, 29}, {12, 12},   {250, 250}};
  AtlasPacker packer(512, 2);
  std::vector<Placed> placed;
  for (int round = 0; round < 6; ++round) {
    for (const auto& s : sizes) {
      const auto place = packer.Add(s[0], s[1]);
      if (s[1] + 4 > 512) {
        EXPECT_FALSE(place) << s[0] << "x" << s[1] << " cannot fit a page";
        continue;
      }
      ASSERT_TRUE(place) << s[0] << "x" << s[1];
      placed.push_back({*place, s[0], s[1]});
    }
  }
  ExpectApart(placed, 512, 2);
  EXPECT_GT(packer.pages(), 1);  // six rounds do not fit one page
  // Earlier pages keep taking pictures that fit their gaps.
  const auto small = packer.Add(4, 4);
  ASSERT_TRUE(small);
  EXPECT_LT(small->page, packer.pages() - 1);
}

TEST(AtlasPacker, RefusesWhatCannotFitAPageWithItsMargin) {
  AtlasPacker packer(64, 2);
  const int cases[][3] = {// w, h, fits
                          {60, 60, 1}, {61, 10, 0}, {10, 61, 0}, {0, 10, 0}, {10, 0, 0}, {-1, 5, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(packer.Add(c[0], c[1]).has_value(), c[2] == 1) << c[0] << "x" << c[1];
  }
  EXPECT_EQ(packer.pages(), 1);  // refusals open no page
}

}  // namespace
