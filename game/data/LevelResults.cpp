#include "game/data/LevelResults.h"

#include <mutex>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/data/LevelManifest.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"

namespace decant {

namespace {

const std::string kManifest = std::string("levels/") + kManifestName;

struct Loaded {
  std::once_flag once;
  std::vector<std::int32_t> pars;  // index: level number; 0 where unknown
};

// Replaced by Reset. A replaced one is kept, not freed (a caller may still hold
// its pars), in a list that is itself never destroyed.
Loaded* g_loaded = new Loaded;
auto* const g_replaced = new std::vector<Loaded*>;

const std::vector<std::int32_t>& Pars() {
  Loaded& l = *g_loaded;
  std::call_once(l.once, [&l] {
    const auto text = engine::Resources::LoadText(kManifest);
    if (!text) {
      engine::Log::Error(kManifest + ": missing; levels are shown without their par");
      return;
    }
    try {
      for (const ManifestRow& row : ParseManifest(*text, kManifest)) {
        if (row.no < 1 || row.no > LevelStore::kLevelCount || row.moves < 1) continue;
        if (l.pars.size() <= static_cast<std::size_t>(row.no)) l.pars.resize(static_cast<std::size_t>(row.no) + 1, 0);
        l.pars[static_cast<std::size_t>(row.no)] = row.moves;
      }
    } catch (const std::invalid_argument& e) {
      // The reason starts with the file's name.
      engine::Log::Error(std::string(e.what()) + "; levels are shown without their par");
    }
  });
  return l.pars;
}

}  // namespace

std::optional<std::int32_t> LevelPars::Par(std::int32_t no) {
  const auto& pars = Pars();
  if (no < 1 || static_cast<std::size_t>(no) >= pars.size() || pars[static_cast<std::size_t>(no)] == 0)
    return std::nullopt;
  return pars[static_cast<std::size_t>(no)];
}

void LevelPars::Reset() {
  g_replaced->push_back(g_loaded);
  g_loaded = new Loaded;
}

std::string LevelResults::BestMovesKey(GameDifficulty difficulty, std::int32_t no) {
  return std::string(GameDifficultyName(difficulty)) + "_Level_" + std::to_string(no) + "_BestMoves";
}

std::string LevelResults::StarsKey(GameDifficulty difficulty, std::int32_t no) {
  return std::string(GameDifficultyName(difficulty)) + "_Level_" + std::to_string(no) + "_Stars";
}

LevelResult LevelResults::Get(GameDifficulty difficulty, std::int32_t no) {
  return {PlayerData::GetInt(BestMovesKey(difficulty, no), 0), PlayerData::GetInt(StarsKey(difficulty, no), 0)};
}

std::int32_t LevelResults::StarsWon(GameDifficulty difficulty, std::int32_t levels) {
  std::int32_t total = 0;
  for (std::int32_t no = 1; no <= levels; ++no) {
    const std::int32_t stars = PlayerData::GetInt(StarsKey(difficulty, no), 0);
    if (stars > 0 && stars <= 3) total += stars;
  }
  return total;
}

LevelResult LevelResults::Record(GameDifficulty difficulty, std::int32_t no, std::int32_t moves, std::int32_t stars) {
  const LevelResult stored = Get(difficulty, no);
  const bool better =
      stored.bestMoves <= 0 || moves < stored.bestMoves || (moves == stored.bestMoves && stars > stored.stars);
  if (!better) return stored;
  PlayerData::SetInt(BestMovesKey(difficulty, no), moves);
  PlayerData::SetInt(StarsKey(difficulty, no), stars);
  return {moves, stars};
}

}  // namespace decant
