#pragma once
// Line breaks for a short title or message that needs more than one line: as
// few lines as its width allows, made as even as they can be, so the last line
// is not one word left on its own.

#include <functional>
#include <string>

namespace engine {
class UIText;
}

namespace decant {

// `measure` gives a piece of text's drawn width; the answer is `text` with its
// breaks as '\n' (unchanged when it fits on one line or has a word wider than
// `width`, which the label's own wrapping then handles).
std::string BalanceLines(const std::string& text, float width, const std::function<float(const std::string&)>& measure);

// The same for `label` in its own rect (its size as built, before any panel
// animation scales it), measured in its font at its canvas's scale.
std::string BalanceLinesFor(const engine::UIText& label, const std::string& text);

}  // namespace decant
