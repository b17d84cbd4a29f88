#pragma once
// The level in play, kept for the player's return (game/board/SavedBoard.h):
// taken down when the app goes to the background, and chosen where the game
// opens at launch.

#include <cstdint>
#include <optional>

namespace decant {

/// Keeps the level in play as it is now: the board, the boards before each
/// move, the undos and hints left. Does nothing unless a board is in play and
/// its win is not yet certain.
void KeepLevelInProgress();

/// The number of the kept level in progress, when one is kept.
std::optional<std::int32_t> KeptLevel();

/// The next board of level `level` resumes the kept level in progress, when
/// it is that level's. True when it will.
bool ResumeKeptLevel(std::int32_t level);

}  // namespace decant
