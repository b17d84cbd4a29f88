// Fitting a label into a width, checked against the picture the label draws.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/media/TextFit.h"
#include "engine/media/UI.h"

namespace engine {
namespace {

int DrawnPixels(UIText& label, float pxPerUnit) {
  const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(label.fontSize) * pxPerUnit)));
  return label.TextureFor(pixels, 0).width();
}

// Widths and canvas scales of every screen size, odd ones included: the drawn
// label stays inside the width less its margins, at the rounded pixel size.
TEST(TextFit, TheDrawnLabelStaysInsideItsWidthAtEveryScale) {
  UIText label;
  label.bold = true;
  for (float scale : {0.4063f, 0.5625f, 0.7222f, 1.0f, 1.3867f, 2.0f, 2.8125f}) {
    for (float width = 40.0f; width <= 260.0f; width += 13.0f) {
      SCOPED_TRACE("scale " + std::to_string(scale) + ", width " + std::to_string(width));
      const FittedText fit = FitText(label, {" Level 1490", "1490"}, width, 34, 12, scale, 8.0f);
      label.text = fit.text;
      label.fontSize = fit.fontSize;
      ASSERT_FALSE(fit.text.empty());
      EXPECT_LE(static_cast<float>(DrawnPixels(label, scale)), (width - 16.0f) * scale + 0.5f) << fit.text;
    }
  }
}

// A text too long for the width at the smallest size is shortened, with an
// ellipsis, and still drawn inside; one that fits keeps every character.
TEST(TextFit, ALongTextIsShortenedWithAnEllipsis) {
  UIText label;
  std::string body;
  for (int i = 0; i < 3000; ++i) body += static_cast<char>('a' + i % 26);
  body += "\u00e9\u00e9";
  const FittedText fit = FitText(label, {body}, 500.0f, 18, 12, 1.0f, 6.0f);
  ASSERT_GT(fit.text.size(), 3u);
  EXPECT_EQ(fit.text.substr(fit.text.size() - 3), "\u2026");
  EXPECT_EQ(fit.fontSize, 12);
  label.text = fit.text;
  label.fontSize = fit.fontSize;
  EXPECT_LE(DrawnPixels(label, 1.0f), 488);
  EXPECT_GT(DrawnPixels(label, 1.0f), 400) << "as much as fits";
  EXPECT_EQ(FitText(label, {"Short"}, 500.0f, 18, 12, 1.0f, 6.0f).text, "Short");
}

}  // namespace
}  // namespace engine
