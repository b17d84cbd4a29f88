#pragma once
// The range each number of the screens' tuning (tuning/ui.json) must lie in. A
// value outside it is damage, not a look: the screens keep their built-in value.

#include <optional>
#include <string_view>

namespace decant::ui_kit {

struct ValueRange {
  float lo = 0.0f;
  float hi = 0.0f;
  bool Holds(double v) const { return v >= lo && v <= hi; }
};

// The range of the number (or of both numbers of the pair) at `path`; none for
// a path the screens do not read as numbers.
std::optional<ValueRange> RangeOf(std::string_view path);

}  // namespace decant::ui_kit
