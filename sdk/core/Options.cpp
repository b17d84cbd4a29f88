#include "sdk/core/Options.h"

#include <stdexcept>

#include "sdk/ads/Ads.h"
#include "sdk/services/Dependencies.h"

namespace sdk {

void ApplyCommandLine(std::vector<std::string>& args) {
  for (auto it = args.begin(); it != args.end();) {
    const std::string option = *it;
    if (option != "--ads" && option != "--services") {
      ++it;
      continue;
    }
    // Options before the faulty one have already been applied and removed when this throws.
    if (it + 1 == args.end()) throw std::invalid_argument(option + " needs a value");
    const std::string value = *(it + 1);
    if (option == "--ads") ads::SetBehaviour(ads::ParseBehaviour(value));
    else SetDependencyCheck(ParseDependencyCheck(value));
    // Erases option and value together and continues behind them, so a value is not itself read as
    // an option.
    it = args.erase(it, it + 2);
  }
}

std::string CommandLineUsage() {
  // The text column matches the engine's and the game's option lines.
  return "  --ads MODE           ads: fill, offline, slow or rate:P (0..1), optionally ,load=SECONDS\n"
         "                       (default: $DECANT_ADS, else fill)\n"
         "  --services MODE      analytics and crash dependency check: available, missing, outdated,\n"
         "                       disabled, denied, error or never, optionally ,delay=SECONDS\n"
         "                       (default: $DECANT_SERVICES, else available)\n";
}

}  // namespace sdk
