#pragma once
// Command-line options of the SDK stand-ins (the same settings as the environment
// variables DECANT_ADS and DECANT_SERVICES, which they override):
//   --ads fill|offline|slow|rate:P[,load=S]
//   --services available|missing|outdated|disabled|denied|error|never[,delay=S]

#include <string>
#include <vector>

namespace sdk {

/// Takes the options above out of `args` and applies them. Raises std::invalid_argument
/// for a missing or unknown value.
void ApplyCommandLine(std::vector<std::string>& args);

/// Help text for the options.
std::string CommandLineUsage();

}  // namespace sdk
