/*
 * Strict parsing of settings: text either converts completely and lies in range, or raises an
 * error that quotes it.
 */
#include "sdk/core/Numbers.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace sdk {

double ParseNumber(std::string_view text, std::string_view what) {
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The end check refuses "5s"; isfinite refuses "nan", "inf" and overflows such as "1e999". An
  // empty text would otherwise read as 0.
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0.0)
    throw std::invalid_argument("bad " + std::string(what) + " \"" + s + "\"");
  return v;
}

double ParseSeconds(std::string_view text, std::string_view what) {
  const double v = ParseNumber(text, what);
  if (v > kLongestDelaySeconds) {
    throw std::invalid_argument("bad " + std::string(what) + " \"" + std::string(text) + "\" (at most " +
                                std::to_string(static_cast<long>(kLongestDelaySeconds)) + " seconds)");
  }
  return v;
}

}  // namespace sdk
