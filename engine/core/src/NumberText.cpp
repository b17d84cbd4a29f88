#include "engine/core/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::NumberText {

namespace {

// `value` as printf's "%.*e" with `digits` significant digits.
std::string Exponent(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  return buffer;
}

double Read(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

std::string Shortest(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0.0) return std::signbit(value) ? "-0" : "0";
  // The fewest significant digits that read back as the same double.
  std::string sci;
  for (int digits = 1; digits <= 17; ++digits) {
    sci = Exponent(value, digits);
    if (Read(sci) == value) break;
  }
  // sci is [-]d[.ddd]e(+|-)XX: take its digits and exponent apart.
  const std::size_t e = sci.find('e');
  const bool negative = sci[0] == '-';
  std::string mantissa = sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  const int exponent = std::atoi(sci.c_str() + e + 1);
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  // Fixed notation from the same digits.
  std::string fixed;
  const int count = static_cast<int>(digits.size());
  if (exponent >= count - 1) {
    fixed = digits + std::string(static_cast<std::size_t>(exponent - (count - 1)), '0');
  } else if (exponent >= 0) {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  // Exponent notation as to_chars writes it: at least two exponent digits.
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string scientific = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + tail;
  if (scientific.size() < fixed.size()) return negative ? "-" + scientific : scientific;
  if (exponent >= count - 1) {
    // A whole number in fixed notation is written exactly, not padded with zeros.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
    fixed = whole;
  }
  return negative ? "-" + fixed : fixed;
}

std::string General(double value, int precision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
  return buffer;
}

std::optional<double> Parse(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::size_t i = text.front() == '-' ? 1 : 0;
  const std::string_view body = text.substr(i);
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  const std::string word = lower(body);
  if (word == "inf" || word == "infinity") return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  if (word == "nan") return text.front() == '-' ? -std::nan("") : std::nan("");
  // Digits, one optional point, at least one digit, then an optional exponent.
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      ++j;
      ++expDigits;
    }
    if (expDigits > 0) i = j;  // "1e" reads as far as the 1, like from_chars
  }
  if (i != text.size()) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  // Too large, or too small for even the smallest subnormal double.
  if (errno == ERANGE && (std::isinf(value) || value == 0.0)) return std::nullopt;
  return value;
}

}  // namespace engine::NumberText
