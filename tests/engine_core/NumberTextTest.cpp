// Doubles as text: the results must be those of the standard library's
// floating-point to_chars / from_chars, which this build has to compare with.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "engine/core/NumberText.h"

using namespace engine;

namespace {

// The overload without a format gives the shortest text that reads back as the same double. It
// writes no terminating zero, so the string is cut at the returned end pointer. The error code can
// be ignored because 64 characters always suffice: a text such as -2.2250738585072014e-308 takes
// 24.
std::string StdShortest(double v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Follows printf's %g: with precision 6 the value 1e15 becomes "1e+15", with precision 17 it
// becomes "1000000000000000".
std::string StdGeneral(double v, int precision) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision).ptr);
}

// Only a text used up to its last character counts as a number. For "1.5e3x" from_chars succeeds
// but stops at the x, so the result is empty; for "1e400" it reports out of range, with the same
// result.
std::optional<double> StdParse(const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Picked for the edges: signed zero, the smallest subnormal, the infinities, and sizes around the
// change between plain and exponent notation. The shorter form wins there and plain wins a tie, so
// 100000.0 is "1e+05" but 0.001 stays "0.001".
const double kValues[] = {0.0,
                          -0.0,
                          1.0,
                          10.0,
                          100.0,
                          100000.0,
                          1e15,
                          1e16,
                          1e17,
                          1e20,
                          1e21,
                          123456789012345680.0,
                          0.1,
                          0.5,
                          1.5,
                          -2.25,
                          1e-5,
                          1e-7,
                          0.001,
                          3.14159,
                          1.0 / 3.0,
                          2.0 / 3.0,
                          1e300,
                          -1e-300,
                          5e-324,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1767200000.123456,
                          1767200000.0,
                          2.5e-10,
                          -1.5e300};

TEST(NumberText, WritesWhatToCharsWrites) {
  std::mt19937_64 random(7);
  std::vector<double> values(std::begin(kValues), std::end(kValues));
  for (int i = 0; i < 2000; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(-10.0, 10.0)(random);
    // Scaling by a power of two from -80 to 80 spreads the values over magnitudes up to about
    // 1.2e25 with arbitrary binary digits.
    values.push_back(std::ldexp(mantissa, std::uniform_int_distribution<int>(-80, 80)(random)));
    values.push_back(std::round(mantissa * 1000.0));  // whole numbers
  }
  for (double v : values) {
    EXPECT_EQ(NumberText::Shortest(v), StdShortest(v)) << v;
    // 17 digits identify every double, fewer force rounding: 0.1 is "0.1" at 15 digits and
    // "0.10000000000000001" at 17.
    for (int precision : {1, 6, 15, 17}) EXPECT_EQ(NumberText::General(v, precision), StdGeneral(v, precision)) << v;
  }
}

TEST(NumberText, ReadsWhatFromCharsReads) {
  const char* texts[] = {"0",
                         "-0",
                         "1",
                         "10",
                         "0.1",
                         ".5",
                         "5.",
                         "-2.25",
                         "1e5",
                         "1E-5",
                         "1e+20",
                         "1e",
                         "1e+",
                         "1.5e3x",
                         "",
                         "-",
                         ".",
                         "+1",
                         " 1",
                         "1 ",
                         "0x10",
                         "inf",
                         "-Infinity",
                         "nan",
                         "1e400",
                         "-1e400",
                         "abc",
                         "1..2",
                         "12,5",
                         "00012",
                         "0.10000000000000001",
                         "1767200000.123456",
                         "4.9406564584124654e-324"};
  for (const char* text : texts) {
    const std::optional<double> ours = NumberText::Parse(text);
    const std::optional<double> theirs = StdParse(text);
    // Has to be an assertion that stops the test: with only one side holding a value, the code
    // below would dereference an empty optional.
    ASSERT_EQ(ours.has_value(), theirs.has_value()) << '"' << text << '"';
    if (!ours) continue;
    // NaN is unequal even to itself, so it can't go through the comparison below.
    if (std::isnan(*theirs)) {
      EXPECT_TRUE(std::isnan(*ours)) << text;
    } else {
      EXPECT_EQ(*ours, *theirs) << text;
      // -0.0 == 0.0 holds, so only the sign bit shows whether "-0" kept its minus.
      EXPECT_EQ(std::signbit(*ours), std::signbit(*theirs)) << text;
    }
  }
  // Differs from the "" in the table: that one points at a terminator, while this view's data() is
  // a null pointer.
  EXPECT_FALSE(NumberText::Parse(std::string_view()).has_value()) << "an empty view with no characters behind it";
}

}  // namespace
