#pragma once
// Numbers the SDK stand-ins take from their settings (command line or environment).

#include <string_view>

namespace sdk {

/// The longest delay a stand-in waits before it answers: a day. Longer ones are
/// refused in settings and cut to this in CallbackThread::Post.
inline constexpr double kLongestDelaySeconds = 24.0 * 60.0 * 60.0;

/// A finite number of at least 0, the whole text; raises std::invalid_argument
/// naming `what` otherwise.
double ParseNumber(std::string_view text, std::string_view what);

/// The same, for a delay in seconds of at most kLongestDelaySeconds.
double ParseSeconds(std::string_view text, std::string_view what);

}  // namespace sdk
