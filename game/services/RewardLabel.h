#pragma once
// What a rewarded video gives, in words the video says ("3 more hints"): a
// pattern from the game's texts with the amount the reward adds filled in.

#include <string>

namespace decant {

/// `pattern` with every "{0}" replaced by `amount`: ("{0} more hints", 3) gives "3 more hints".
std::string RewardLabel(std::string pattern, int amount);

}  // namespace decant
