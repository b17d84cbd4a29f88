#pragma once
// Level store: loads levels by number from the game's assets and keeps the
// player's progress (the highest finished level per difficulty).

#include <cstdint>
#include <string>

#include "game/data/Level.h"

namespace decant {

class LevelStore {
 public:
  static constexpr std::int32_t kLevelCount = 1490;

  // Reads the asset "levels/level_{no}", deciphers it with the level key and parses
  // it. Throws std::out_of_range when the level has no asset, std::runtime_error
  // when it does not decipher and std::invalid_argument when it does not parse or
  // cannot be played (see CheckPlayable).
  static Level LoadLevel(GameDifficulty difficulty, std::int32_t no);
  // A level the board can play as level `no`: its file's number is its place,
  // every colour id names a colour of the table, and something is left to sort.
  // Throws std::invalid_argument saying what is wrong.
  static void CheckPlayable(const Level& level, std::int32_t no);
  // How many liquid colours the board draws (set at start-up from the colour
  // table); 0 while unknown, when only negative ids are refused.
  static void SetColorCount(std::int32_t count);
  // The stored progress, read as the nearest count from 0 to kLevelCount.
  static std::int32_t HighestFinished(GameDifficulty difficulty);
  static Level LoadNextUnfinished(GameDifficulty difficulty);
  static void RecordFinished(GameDifficulty difficulty, std::int32_t lvl);
  static bool IsLevelLocked(GameDifficulty difficulty, std::int32_t no);

  // "Easy_Level_Complete" and so on.
  static std::string ProgressKey(GameDifficulty difficulty);
  // "levels/level_7".
  static std::string LevelAssetName(std::int32_t no);
};

}  // namespace decant
