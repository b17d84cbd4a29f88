/*
 * Breaks a short text into the fewest lines its width allows, then narrows the width as far as
 * that line count holds, which evens the lines out. BalanceLinesFor supplies a label's own width
 * and font measure. BalanceLines then searches with Fill, and Join turns the chosen lines into one
 * string.
 */
#include "game/ui/TextBalance.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/media/TextFit.h"
#include "engine/media/UI.h"

namespace decant {

namespace {

// Words laid greedily into lines no wider than `width`.
std::vector<std::string> Fill(const std::vector<std::string>& words, float width,
                              const std::function<float(const std::string&)>& measure) {
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    // A word wider than the width still gets a line to itself, so BalanceLines rules such words
    // out first.
    if (!lines.empty() && measure(lines.back() + " " + word) <= width) {
      lines.back() += " " + word;
    } else {
      lines.push_back(word);
    }
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

}  // namespace

std::string BalanceLines(const std::string& text, float width,
                         const std::function<float(const std::string&)>& measure) {
  if (text.find('\n') != std::string::npos || measure(text) <= width) return text;
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  float widest = 0.0f;
  for (const std::string& word : words) widest = std::max(widest, measure(word));
  if (words.size() < 2 || widest > width) return text;
  // The narrowest width that still needs no more lines than the full one.
  const std::size_t count = Fill(words, width, measure).size();
  // hi is a width known to need no more than count lines. With lo 100 and hi 300, a try at 200
  // that needs an extra line moves lo to 200; otherwise hi drops to 200.
  float lo = widest, hi = width;
  for (int i = 0; i < 16 && hi - lo > 0.5f; ++i) {
    const float mid = (lo + hi) * 0.5f;
    (Fill(words, mid, measure).size() <= count ? hi : lo) = mid;
  }
  return Join(Fill(words, hi, measure));
}

std::string BalanceLinesFor(const engine::UIText& label, const std::string& text) {
  auto* rect = label.GetComponent<engine::RectTransform>();
  auto* canvas = label.gameObject()->GetComponentInParent<engine::Canvas>();
  // With its x anchors apart the rect stretches with its parent and sizeDelta.x is not its width,
  // so the text goes back unbroken.
  if (rect == nullptr || canvas == nullptr || rect->anchorMin.x != rect->anchorMax.x) return text;
  const float scale = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
  return BalanceLines(text, rect->sizeDelta.x, [&label, scale](const std::string& piece) {
    return engine::DrawnTextWidth(label, piece, label.fontSize, scale);
  });
}

}  // namespace decant
