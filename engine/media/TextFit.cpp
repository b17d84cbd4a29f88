/*
 * Finds the size at which a text fits a width by rendering it at whole pixel sizes and comparing
 * the picture's width with the room. FitLabelToRect takes the width and scale from the label's
 * rect and canvas and passes them to FitText, which asks DrawnTextWidth for each trial. Widths
 * stay in a map that lives as long as the process, so repeated trials of the same text render
 * nothing.
 */
#include "engine/media/TextFit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/media/Font.h"
#include "engine/media/UI.h"

namespace engine {
namespace {

constexpr const char* kEllipsis = "\u2026";

int PixelSize(int fontSize, float pxPerUnit) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * pxPerUnit)));
}

}  // namespace

float DrawnTextWidth(const UIText& label, const std::string& text, int fontSize, float pxPerUnit) {
  // Written as a negated test so that a NaN scale is turned away too, before the division below.
  if (text.empty() || !(pxPerUnit > 0.0f)) return 0.0f;
  // A label is fitted again only when its width or its text changes: a few sizes per text.
  static std::map<std::tuple<std::string, int, std::string>, int> cache;
  const std::string font = label.bold ? label.font + "-Bold" : label.font;
  const int pixels = PixelSize(fontSize, pxPerUnit);
  const auto key = std::make_tuple(font, pixels, text);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, fonts::RenderText(text, font, pixels).width()).first;
  return static_cast<float>(it->second) / pxPerUnit;
}

FittedText FitText(const UIText& label, const std::vector<std::string>& candidates, float width, int maxSize,
                   int minSize, float pxPerUnit, float margin, int step) {
  const float room = std::max(0.0f, width - 2.0f * margin);
  // A step of zero or less would keep the size loop from ending.
  step = std::max(step, 1);
  for (const std::string& text : candidates) {
    // One candidate goes through its sizes before the next is tried, so an earlier text at a small
    // size wins over a later one at a large size.
    for (int size = maxSize; size >= minSize; size -= step) {
      const float w = DrawnTextWidth(label, text, size, pxPerUnit);
      if (w <= room) return {text, size, w};
    }
  }
  if (candidates.empty()) return {};
  // Too wide even at the smallest size: as much of it as fits, then an ellipsis.
  const std::string& text = candidates.back();
  std::vector<std::size_t> cuts;  // where each character starts, and the end
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and start no character, so a cut never
    // splits one: "aé" gives 0, 1 and 3.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  }
  cuts.push_back(text.size());
  auto shortened = [&](std::size_t k) { return k == 0 ? std::string() : text.substr(0, cuts[k]) + kEllipsis; };
  std::size_t lo = 0, hi = cuts.size() - 1;
  while (lo < hi) {
    // Rounded up so that lo = mid always moves on: with lo 2 and hi 3, mid is 3. Zero characters
    // measure 0 and fit any room, so lo starts at a valid answer.
    const std::size_t mid = (lo + hi + 1) / 2;
    if (DrawnTextWidth(label, shortened(mid), minSize, pxPerUnit) <= room) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  const std::string out = shortened(lo);
  return {out, minSize, DrawnTextWidth(label, out, minSize, pxPerUnit)};
}

void FitLabelToRect(UIText& label, const std::string& text, int maxSize, int minSize, float margin) {
  auto* rect = label.GetComponent<RectTransform>();
  auto* canvas = label.gameObject()->GetComponentInParent<Canvas>();
  if (rect == nullptr || canvas == nullptr) {
    label.text = text;
    return;
  }
  const float scale = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  const float width = rect->ScreenRect().width / scale;
  const FittedText fit = FitText(label, {text}, width, maxSize, minSize, scale, margin);
  // The fit was measured on one unbroken line, so wrapping must be off when it is drawn.
  label.wrap = false;
  label.text = fit.text;
  label.fontSize = fit.fontSize;
}

}  // namespace engine
