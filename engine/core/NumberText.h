#pragma once
// Doubles as text and back, in the "C" number format, with the results of the
// standard's floating-point to_chars / from_chars (which not every standard
// library the game is built with provides).
#include <optional>
#include <string>
#include <string_view>

namespace engine::NumberText {

/// The shortest text that reads back as `value`, fixed or exponent notation,
/// whichever is shorter (fixed on a tie): 10 -> "10", 0.1 -> "0.1",
/// 1e+20 -> "1e+20". "inf", "-inf", "nan" for the special values.
std::string Shortest(double value);

/// `value` with `precision` significant digits in general notation (as
/// printf's "%.*g"): 0.1 at 17 -> "0.10000000000000001".
std::string General(double value, int precision);

/// The whole of `text` as a double: an optional '-', digits with an optional
/// '.', an optional exponent, or "inf"/"infinity"/"nan" (any case). No
/// leading '+', no spaces, no hexadecimal. Nothing when it is not that.
std::optional<double> Parse(std::string_view text);

}  // namespace engine::NumberText
