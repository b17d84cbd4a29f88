// Text pictures: line breaks, wrapping, alignment, kerning, damaged text and
// damaged font files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/media/Font.h"
#include "engine/media/Image.h"
#include "engine/media/MediaAssets.h"

using namespace engine;

namespace {

// Renders short texts with a real font and judges the result by measuring the pictures: their
// width, their height and where drawn pixels lie. Render supplies the usual font and size, and
// InkIn finds the bounds of what is drawn in a band of rows. Most expectations compare one
// rendered text with another, so they do not depend on exact glyph sizes. The last test swaps the
// media root for a temporary folder to load damaged fonts.
constexpr const char* kFont = "Comfortaa";

struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;  // inclusive, -1 when nothing is drawn
  bool any() const { return left >= 0; }
};

// Where anything is drawn in rows [y0, y1).
Ink InkIn(const Image& img, int y0, int y1) {
  // The rows are clamped to the picture, so a band may reach past its end. As y1 is left out,
  // neighbouring text lines share no row.
  Ink ink;
  for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // Even the faintest edge pixel counts as ink.
      if (img.At(x, y).a == 0) continue;
      // The first pixel sets all four sides. Otherwise the minimum with -1 would keep left and top
      // at -1 for good.
      if (!ink.any()) ink = {x, x, y, y};
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

// A wrap of 0 means no wrapping, and align is 0 for left, 1 for centre and 2 for right. The text
// must not be empty, as that yields no picture to take the image from.
Image Render(const std::string& text, int size = 20, int wrap = 0, int align = 0) {
  return fonts::RenderText(text, kFont, size, wrap, align).image();
}

TEST(Font, WhiteOnTransparentAndEmptyText) {
  EXPECT_FALSE(fonts::RenderText("", kFont, 20));
  const Image img = Render("Hello", 40);
  ASSERT_FALSE(img.empty());
  bool solid = false;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const Rgba8 p = img.At(x, y);
      // Colour is checked on clear pixels too, so coverage lives in alpha alone. ASSERT stops at
      // the first wrong pixel instead of reporting thousands.
      ASSERT_EQ(p.r, 255);
      ASSERT_EQ(p.g, 255);
      ASSERT_EQ(p.b, 255);
      solid = solid || p.a == 255;
    }
  }
  EXPECT_TRUE(solid) << "stems of a 40 px glyph are fully covered";
  EXPECT_EQ(img.At(0, 0).a, 0);
  // The baseline sits at the font's ascent: a flat-bottomed letter ends there
  // and a descender goes below it.
  const Image flat = Render("H", 40), desc = Render("Hp", 40);
  // The height comes from the font and not from the letters, so a descender adds no rows.
  EXPECT_EQ(flat.height(), desc.height());
  EXPECT_GT(InkIn(desc, 0, desc.height()).bottom, InkIn(flat, 0, flat.height()).bottom + 5);
}

// A size no screen asks for (a damaged size setting) draws at the largest
// size instead of overflowing the glyph pictures.
TEST(Font, HugeSizesDrawAtTheLargestSize) {
  const Image largest = Render("W", 2048);
  const Image huge = Render("W", 100000);
  EXPECT_EQ(huge.width(), largest.width());
  EXPECT_EQ(huge.height(), largest.height());
  // Guards against both sizes agreeing only because both came out small.
  EXPECT_GT(huge.height(), 2000);
}

TEST(Font, LinesBreakAtNewlinesOneLineSkipApart) {
  // The differences between these heights give the line skip: going from one line to two must add
  // as much as going from two to three.
  const int one = Render("a").height(), two = Render("a\nb").height(), three = Render("a\n\nb").height();
  EXPECT_GT(one, 15);
  EXPECT_GT(two, one);
  EXPECT_EQ(three - two, two - one) << "an empty line still takes a line";
  EXPECT_EQ(Render("a\r\nb").height(), two);
  // Width is the widest line.
  EXPECT_EQ(Render("wide line\nx").width(), Render("wide line").width());
}

TEST(Font, WrapsAtSpacesAndInsideWordsTooLongForALine) {
  // Taking the difference leaves the pure distance between lines, without the height of the line
  // itself.
  const int lineSkip = Render("a\nb").height() - Render("a").height();
  struct Case {
    std::string text;
    int wrap;
  };
  const std::vector<Case> cases = {
      {"No more undos today, watch a video for five more", 150},
      {"Supercalifragilisticexpialidocious", 60},
      {"short", 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Image img = Render(c.text, 20, c.wrap, 1);
    EXPECT_EQ(img.width(), c.wrap) << "a wrapped text is as wide as its wrap width";
    // The height is one line plus a skip for every further line, so this turns it back into a line
    // count.
    const int lines = (img.height() - Render("a").height()) / lineSkip + 1;
    const int natural = Render(c.text).width();
    if (natural <= c.wrap) {
      EXPECT_EQ(lines, 1);
    } else {
      // Division rounded up: 301 px of text at a wrap of 150 gives (301 + 149) / 150 = 3 lines. It
      // is a lower bound, since breaking at spaces leaves lines partly filled.
      EXPECT_GE(lines, (natural + c.wrap - 1) / c.wrap);
    }
    for (int i = 0; i < lines; ++i) {
      EXPECT_TRUE(InkIn(img, i * lineSkip, (i + 1) * lineSkip).any()) << "line " << i << " is not empty";
    }
  }
  // One uncut line aligned left keeps its own width.
  EXPECT_EQ(Render("short", 20, 500, 0).width(), Render("short").width());
  // A space at a break starts no line with a blank.
  const Image two = Render("aaaa bbbb", 20, Render("aaaa b").width() - 1, 0);
  // The wrap is one pixel too narrow for "aaaa b", so the second word has to move down whole.
  ASSERT_EQ(two.height(), Render("a\nb").height());
  // One pixel of slack allows for a and b starting at slightly different offsets. A leading blank
  // would be wider.
  EXPECT_LE(InkIn(two, lineSkip, two.height()).left, InkIn(two, 0, lineSkip).left + 1);
}

TEST(Font, LinesAlignLeftCentreOrRight) {
  // The short line comes first because it has room to move. The wide one sets the picture's width.
  const std::string text = "x\nwide line";
  const int lineSkip = Render("a\nb").height() - Render("a").height();
  const Image left = Render(text, 20, 0, 0), centre = Render(text, 20, 0, 1), right = Render(text, 20, 0, 2);
  ASSERT_EQ(left.width(), centre.width());
  ASSERT_EQ(left.width(), right.width());
  const Ink l = InkIn(left, 0, lineSkip), c = InkIn(centre, 0, lineSkip), r = InkIn(right, 0, lineSkip);
  const int w = left.width();
  EXPECT_LE(l.left, 2);
  EXPECT_NEAR((c.left + c.right) / 2.0, w / 2.0, 2.0);
  // The right edge is inclusive, so a line that touches the border gives w - 1. Up to two blank
  // columns are allowed.
  EXPECT_GE(r.right, w - 3);
  // The widest line is the same in all three.
  EXPECT_EQ(InkIn(left, lineSkip, left.height()).left, InkIn(right, lineSkip, right.height()).left);
}

TEST(Font, KerningFromTheFontTightensPairs) {
  const int pair = Render("AV", 40).width();
  const int apart = Render("A", 40).width() + Render("V", 40).width();
  // Pairing must bring the letters at least 3 px closer than two separate pictures side by side.
  EXPECT_LE(pair, apart - 3);
  // No kerning between letters the font does not pair.
  EXPECT_NEAR(Render("HH", 40).width(), 2 * Render("H", 40).width(), 1);
}

TEST(Font, BrokenUtf8AndMissingGlyphsStillDraw) {
  // The literals are split before the b because it is a hex digit, and the \x escape would swallow
  // it.
  const int replaced = Render(
                           "a\xEF\xBF\xBD"
                           "b")
                           .width();  // U+FFFD
  // In order: a byte that never occurs in UTF-8, a continuation byte with no start, a start byte
  // that is never valid, and an encoded surrogate.
  for (const std::string bad : {"a\xFF"
                                "b",
                                "a\x80"
                                "b",
                                "a\xC0"
                                "b",
                                "a\xED\xA0\x80"
                                "b"}) {
    SCOPED_TRACE(bad);
    const Image img = Render(bad);
    EXPECT_GE(img.width(), Render("ab").width());
    // Three bytes mean a, one bad byte and b. The surrogate case has five, so only the lower bound
    // above applies to it.
    if (bad.size() == 3) {
      EXPECT_EQ(img.width(), replaced) << "one bad byte, one replacement";
    }
  }
  EXPECT_FALSE(Render("a\xE4").empty()) << "a sequence cut short at the end";
  EXPECT_TRUE(InkIn(Render("\xE4\xB8\xAD"), 0, 100).any()) << "a glyph the font lacks draws its missing-glyph box";
  EXPECT_GT(Render("\xC3\x84").width(), 5) << "two-byte letters decode";
}

// Points the media root at a temporary folder for each test, so damaged fonts can be loaded by
// name without touching the real ones.
class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = MediaAssets::Root();
    dir_ = mediatest::TempPath("fonts-root");
    std::filesystem::create_directories(dir_ / "fonts");
    MediaAssets::SetRoot(dir_.string());
  }
  void TearDown() override {
    // The root goes back before the folder is deleted, so it never names a folder that is gone.
    MediaAssets::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // font is loaded.
    std::ofstream(dir_ / "fonts" / (name + ".ttf"), std::ios::binary) << bytes;
  }
  std::string previous_;
  std::filesystem::path dir_;
};

TEST_F(FontFiles, MissingOrDamagedFontIsAnError) {
  // The root already points at the temporary folder, so the real font is read through the saved
  // path.
  std::ifstream in(std::filesystem::path(previous_) / "fonts/Comfortaa.ttf", std::ios::binary);
  const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened would read as empty and spoil the truncated and good copies.
  // It also makes sure that 2000 bytes really is a cut.
  ASSERT_GT(real.size(), 10000u);
  Write("Garbage", std::string(4096, '\x5a'));
  Write("Empty", "");
  Write("Truncated", real.substr(0, 2000));
  Write("Good", real);
  for (const char* name : {"Absent", "Garbage", "Empty", "Truncated"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(fonts::RenderText("x", name, 20), std::runtime_error);
  }
  // The same bytes under another name load, so the failures above come from the damage and not
  // from the folder.
  EXPECT_FALSE(fonts::RenderText("x", "Good", 20).image().empty());
  // A size of zero is the caller's mistake and has its own exception type, whereas sizes that are
  // too large are drawn at the limit.
  EXPECT_THROW(fonts::RenderText("x", "Good", 0), std::invalid_argument);
}

}  // namespace
