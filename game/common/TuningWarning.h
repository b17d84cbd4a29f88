#pragma once
// How a damaged value of a tuning file is told: one line that names it by its
// path, shows what it holds (cut short), what was wanted and what is used
// instead. The board's and the screens' tuning say it the same way.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace decant {

// A number as the lines show it ("%g").
inline std::string ShownNumber(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// "<path> is <value>, not <wanted>; using <builtIn>", the value cut to 40 characters.
inline std::string DamagedValueLine(const std::string& path, const nlohmann::json& value, const std::string& wanted,
                                    const std::string& builtIn) {
  std::string shown = value.dump();
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  return path + " is " + shown + ", not " + wanted + "; using " + builtIn;
}

}  // namespace decant
