#pragma once
// Where the preference store reports a problem it recovered from.
#include <string>

namespace engine::prefs_detail {

// One line on the engine's error log (stderr when the engine core is not linked).
void ReportError(const std::string& message);

}  // namespace engine::prefs_detail
