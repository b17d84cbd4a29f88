#pragma once
// How well each level was played: its par (the shortest solution's move count,
// from levels/manifest.tsv) and the player's best result, stored per level
// under keys of their own ("{difficulty}_Level_{n}_BestMoves" and
// "{difficulty}_Level_{n}_Stars"; the progress keys are left as they are).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/Level.h"

namespace decant {

class LevelPars {
 public:
  // Par of level `no`, or nothing when the manifest does not name it. The
  // manifest is read on first use; a missing or damaged one gives no pars
  // (one error line), and the game plays on without them.
  static std::optional<std::int32_t> Par(std::int32_t no);
  // Forgets the loaded manifest (tests change the asset folder).
  static void Reset();
};

struct LevelResult {
  std::int32_t bestMoves = 0;  // 0: not stored
  std::int32_t stars = 0;      // 0..3; 0: not stored
};

class LevelResults {
 public:
  static std::string BestMovesKey(GameDifficulty difficulty, std::int32_t no);
  static std::string StarsKey(GameDifficulty difficulty, std::int32_t no);
  static LevelResult Get(GameDifficulty difficulty, std::int32_t no);
  // The stars of levels 1..`levels` together (each level's best; a stored
  // value outside 0..3 counts as none).
  static std::int32_t StarsWon(GameDifficulty difficulty, std::int32_t levels);
  // Every level's result at once, indexed by level number (index 0 and levels
  // with none stored hold zeros), read from the store in one query. The table
  // is kept until the store is written, so a list of all levels costs one read.
  static const std::vector<LevelResult>& All(GameDifficulty difficulty);
  // Keeps the better of the stored result and this win (fewer moves wins; the
  // stars follow the moves). Returns the result now stored.
  static LevelResult Record(GameDifficulty difficulty, std::int32_t no, std::int32_t moves, std::int32_t stars);
};

}  // namespace decant
