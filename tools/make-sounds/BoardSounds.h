#pragma once
// The board's sound effects (lift, drop, pour, win, refuse, and the tap, complete
// and star1-3 of buttons, completed tubes and the level-complete card),
// synthesised from fixed seeds as 16-bit mono WAV files: the same bytes every time.
#include <filesystem>
#include <string>

namespace decant::sounds {

/// Writes <name>.wav for every sound into `dir` (made if missing). False, with
/// the file it could not write in `failedPath` if given, on the first failure.
bool WriteBoardSounds(const std::filesystem::path& dir, std::string* failedPath = nullptr);

}  // namespace decant::sounds
