#pragma once
// The largest file of each kind the game reads: far above any real one (a level
// is under 1 KB, a tuning file a few KB), so a wrong or damaged file is refused
// with a message before it is read into memory.

#include <cstddef>

namespace decant {

inline constexpr std::size_t kMaxLevelFileBytes = 16 * 1024;
inline constexpr std::size_t kMaxTuningFileBytes = 256 * 1024;

}  // namespace decant
