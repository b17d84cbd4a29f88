#pragma once
// Fitting a one-line label into a width, measured as the label is drawn: at
// the whole pixel size its canvas scale gives, in the label's own font and
// weight, with a margin kept free at each end. A text too wide even at the
// smallest size is shortened with an ellipsis, so nothing is drawn outside.

#include <string>
#include <vector>

namespace engine {

class UIText;

struct FittedText {
  std::string text;
  int fontSize = 0;
  float width = 0.0f;  // as drawn, in layout units
};

/// Drawn width in layout units of `text` at `fontSize` in `label`'s font, on a
/// canvas of `pxPerUnit` pixels per layout unit.
float DrawnTextWidth(const UIText& label, const std::string& text, int fontSize, float pxPerUnit);

/// The first of `candidates` that fits `width` (less `margin` at each end) at
/// the largest size from `maxSize` down to `minSize` in steps of `step`; when
/// none does, the last candidate at `minSize`, shortened with an ellipsis until
/// it fits.
FittedText FitText(const UIText& label, const std::vector<std::string>& candidates, float width, int maxSize,
                   int minSize, float pxPerUnit, float margin = 0.0f, int step = 2);

/// Fits `label` in place (text and font size) into its own rect's width.
void FitLabelToRect(UIText& label, const std::string& text, int maxSize, int minSize, float margin = 0.0f);

}  // namespace engine
