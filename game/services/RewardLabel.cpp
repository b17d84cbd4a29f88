/*
 * Fills an amount into a text pattern.
 */
#include "game/services/RewardLabel.h"

#include <string_view>

namespace decant {

std::string RewardLabel(std::string pattern, int amount) {
  static constexpr std::string_view kAmount = "{0}";
  const std::string number = std::to_string(amount);
  // Each search resumes behind the number just inserted, so replaced text is not scanned again.
  for (std::size_t at = pattern.find(kAmount); at != std::string::npos;
       at = pattern.find(kAmount, at + number.size())) {
    pattern.replace(at, kAmount.size(), number);
  }
  return pattern;
}

}  // namespace decant
