/*
 * Gives the allowed range for a number in the tuning, found by its path. RangeOf goes through a
 * fixed table first and then tries a rule for font sizes, so text sizes need no entries of their
 * own. The result is just a pair of bounds, or nothing: holding a value against them is left to
 * the caller. The table is constant and no state is kept, so calls can come in any order.
 */
#include "game/ui/UiTuningRanges.h"

#include <utility>

namespace decant::ui_kit {

namespace {

// Layout units are those of the 540 x 960 reference screen.
constexpr ValueRange kFontSize{6.0f, 160.0f};

// Both ends belong to the range, so an alpha of exactly 0 or 1 passes. For a pair, the same bounds
// go for both numbers: win buttons of 300 x 80 fit 20 to 540, while 300 x 10 would not. A lower
// end of zero lets a setting be switched off, as with finishEffect/particles, where 0 makes no
// confetti; a positive one, such as 0.01 for winReveal/starPop, keeps a duration from reaching
// zero.
constexpr std::pair<std::string_view, ValueRange> kRanges[] = {
    {"topBar/height", {32.0f, 300.0f}},
    {"topBar/buttonSize", {16.0f, 200.0f}},
    {"topBar/margin", {0.0f, 100.0f}},
    {"topBar/busyButtonAlpha", {0.0f, 1.0f}},
    {"topBar/tutorialFadeSeconds", {0.0f, 2.0f}},
    {"topBar/labelMargin", {0.0f, 60.0f}},
    {"bottomBar/height", {32.0f, 300.0f}},
    {"bottomBar/buttonSize", {16.0f, 200.0f}},
    {"bottomBar/gap", {0.0f, 100.0f}},
    {"bottomBar/minTallness", {0.5f, 5.0f}},
    {"touch/minHitSize", {16.0f, 200.0f}},
    {"levelList/cellCount", {1.0f, 1490.0f}},
    {"levelList/columns", {1.0f, 12.0f}},
    {"levelList/cellSize", {16.0f, 540.0f}},
    {"levelList/spacing", {0.0f, 200.0f}},
    {"levelList/maxColumns", {1.0f, 24.0f}},
    {"levelList/sideMargin", {0.0f, 200.0f}},
    {"levelList/headerHeight", {60.0f, 480.0f}},
    {"levelList/starTraySize", {10.0f, 200.0f}},
    {"levelList/starSize", {6.0f, 100.0f}},
    {"levelList/badgeSize", {6.0f, 100.0f}},
    {"levelList/milestoneEvery", {0.0f, 1490.0f}},
    {"levelList/chipSize", {10.0f, 540.0f}},
    {"levelList/glideSeconds", {0.0f, 3.0f}},
    {"levelList/glideScreens", {0.1f, 20.0f}},
    {"levelList/arrivalScreens", {0.0f, 5.0f}},
    {"menu/playSize", {20.0f, 540.0f}},
    {"popups/width", {100.0f, 1080.0f}},
    {"popups/winHeight", {100.0f, 1920.0f}},
    {"popups/buttonSize", {20.0f, 540.0f}},
    {"popups/behindCardAlpha", {0.0f, 1.0f}},
    {"popups/pauseTop", {0.0f, 300.0f}},
    {"popups/pauseTitleGap", {0.0f, 200.0f}},
    {"popups/pauseButtonGap", {0.0f, 200.0f}},
    {"popups/pauseBottom", {0.0f, 300.0f}},
    {"settings/rowSize", {20.0f, 1080.0f}},
    {"settings/rowGap", {0.0f, 200.0f}},
    {"settings/gapAbove", {0.0f, 300.0f}},
    {"settings/inset", {0.0f, 100.0f}},
    {"settings/trackSize", {16.0f, 300.0f}},
    {"settings/slideSeconds", {0.0f, 2.0f}},
    {"rewards/offerSize", {100.0f, 1080.0f}},
    {"rewards/buttonSize", {20.0f, 540.0f}},
    {"hints/searchStates", {1000.0f, 2000000.0f}},  // a stored state costs about 100 bytes
    {"stuck/size", {100.0f, 1080.0f}},
    {"stuck/top", {0.0f, 960.0f}},
    {"stuck/buttonSize", {20.0f, 540.0f}},
    {"toast/bottomOffset", {0.0f, 960.0f}},
    {"toast/cornerRadius", {0.0f, 100.0f}},
    {"toast/shadowDrop", {0.0f, 50.0f}},
    {"toast/notSavingSeconds", {0.5f, 60.0f}},
    {"toast/saveFailedSeconds", {0.5f, 60.0f}},
    {"shine/speed", {0.0f, 720.0f}},
    {"shine/size", {0.1f, 20.0f}},
    {"finishEffect/particles", {0.0f, 500.0f}},
    {"finishEffect/speed", {0.0f, 5000.0f}},
    {"finishEffect/size", {1.0f, 200.0f}},
    {"finishEffect/gravity", {0.0f, 10000.0f}},
    {"finishEffect/drag", {0.0f, 20.0f}},
    {"finishEffect/fadeAfter", {0.0f, 4.0f}},
    {"finishEffect/fadeTime", {0.0f, 4.0f}},
    {"finishEffect/sortingOrder", {1.0f, 99.0f}},
    {"winReveal/firstStar", {0.0f, 3.0f}},
    {"winReveal/starStep", {0.0f, 2.0f}},
    {"winReveal/starPop", {0.01f, 2.0f}},
    {"winReveal/countStart", {0.0f, 3.0f}},
    {"winReveal/countTime", {0.01f, 3.0f}},
    {"winReveal/bestPop", {0.01f, 2.0f}},
    {"winReveal/hold", {0.0f, 2.0f}},
    {"winReveal/popScale", {0.1f, 4.0f}},
    {"popups/bestMarkSize", {10.0f, 540.0f}},
    {"loading/columns", {1.0f, 12.0f}},
    {"loading/stagger", {0.0f, 0.3f}},
    {"loading/edgeHeight", {0.0f, 100.0f}},
    {"sounds/tapVolume", {0.0f, 1.0f}},
    {"sounds/starVolume", {0.0f, 1.0f}},
    {"clips/popup/length", {0.05f, 5.0f}},
    {"clips/popup/scaleFrom", {0.0f, 4.0f}},
    {"clips/popup/alphaFrom", {0.0f, 1.0f}},
    {"clips/loading/length", {0.05f, 5.0f}},
    {"clips/loading/scaleFrom", {0.0f, 4.0f}},
    {"clips/loading/alphaFrom", {0.0f, 1.0f}},
    {"clips/slide/length", {0.05f, 5.0f}},
    {"clips/slide/scaleFrom", {0.0f, 4.0f}},
    {"clips/slide/alphaFrom", {0.0f, 1.0f}},
    {"clips/slide/offsetFrom", {-4000.0f, 4000.0f}},
    {"clips/popup/offsetFrom", {-4000.0f, 4000.0f}},
    {"clips/loading/offsetFrom", {-4000.0f, 4000.0f}},
};

}  // namespace

std::optional<ValueRange> RangeOf(std::string_view path) {
  // Paths are compared whole, with case counting, and the first match wins. An entry for one
  // particular font size would therefore be found before the general rule below.
  for (const auto& [name, range] : kRanges) {
    if (name == path) return range;
  }
  // Every text size: "topBar/labelFontSize", "toast/fontSize" and the like.
  if (path.ends_with("FontSize") || path.ends_with("/fontSize")) return kFontSize;
  // Paths of colours, texts and flags end up here, and so does a number that the table does not
  // list. A new numeric setting needs an entry above unless its name ends like a font size.
  return std::nullopt;
}

}  // namespace decant::ui_kit
