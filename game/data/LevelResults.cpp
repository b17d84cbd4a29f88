/*
 * Answers what a level's par is and how well the player has done on it. Pars come from the
 * manifest asset, loaded once into a table indexed by level number. Results live in the preference
 * store: single lookups and writes build the level's keys, while All reads a whole difficulty into
 * a cached table that StarsWon sums. Record writes to the store only, and the changed write serial
 * makes the next All read again.
 */
#include "game/data/LevelResults.h"

#include <charconv>
#include <mutex>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/data/LevelManifest.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"

namespace decant {

namespace {

const std::string kManifest = std::string("levels/") + kManifestName;

// A once_flag cannot be rearmed, so Reset swaps in a whole new object to allow another load.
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
  // A missing or malformed manifest still completes the call, so it is logged once and not tried
  // again until Reset.
  std::call_once(l.once, [&l] {
    const auto text = engine::Resources::LoadText(kManifest);
    if (!text) {
      engine::Log::Error(kManifest + ": missing; levels are shown without their par");
      return;
    }
    try {
      // Parsing finishes before the first par is stored, so one bad line leaves the table empty
      // rather than half filled.
      for (const ManifestRow& row : ParseManifest(*text, kManifest)) {
        // Moves below 1 are dropped because 0 marks an unknown par. Rows may come in any order,
        // and the later of two rows for one level wins.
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

// One table serves every difficulty, so asking for another one, or asking again after a write,
// refills the vector that earlier references point to.
const std::vector<LevelResult>& LevelResults::All(GameDifficulty difficulty) {
  struct Table {
    GameDifficulty difficulty{};
    std::uint64_t serial = 0;
    bool read = false;
    std::vector<LevelResult> results;
  };
  static Table table;
  // Taken before the query, so a write that lands during the read leaves an outdated serial and
  // the next call reads again.
  const std::uint64_t serial = engine::Prefs::WriteSerial();
  if (table.read && table.difficulty == difficulty && table.serial == serial) return table.results;
  table.results.assign(static_cast<std::size_t>(LevelStore::kLevelCount) + 1, LevelResult{});
  // "{difficulty}_Level_{n}_BestMoves" and "..._Stars"; other keys under the
  // prefix (the progress key) do not parse as a level's and are passed over.
  const std::string prefix = std::string(GameDifficultyName(difficulty)) + "_Level_";
  for (const auto& [key, value] : engine::Prefs::IntsWithPrefix(prefix)) {
    const std::string_view rest = std::string_view(key).substr(prefix.size());
    std::int32_t no = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), no);
    // "12_Stars" parses as level 12 with the field "_Stars". A leading zero is refused so that
    // "07_Stars" cannot overwrite level 7's entry.
    if (error != std::errc() || end == rest.data() || rest.front() == '0' || no < 1 || no > LevelStore::kLevelCount)
      continue;
    const std::string_view field(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
    LevelResult& result = table.results[static_cast<std::size_t>(no)];
    if (field == "_BestMoves") {
      result.bestMoves = value;
    } else if (field == "_Stars") {
      result.stars = value;
    }
  }
  table.difficulty = difficulty;
  table.serial = serial;
  table.read = true;
  return table.results;
}

// Levels with 3, 0 and 2 stars add up to 5. A `levels` beyond the table stops at its end, and zero
// or less gives 0.
std::int32_t LevelResults::StarsWon(GameDifficulty difficulty, std::int32_t levels) {
  const std::vector<LevelResult>& all = All(difficulty);
  std::int32_t total = 0;
  for (std::int32_t no = 1; no <= levels && static_cast<std::size_t>(no) < all.size(); ++no) {
    const std::int32_t stars = all[static_cast<std::size_t>(no)].stars;
    if (stars > 0 && stars <= 3) total += stars;
  }
  return total;
}

// With 20 moves and 2 stars stored, 19 moves and 1 star replaces both values, 20 moves and 3 stars
// does too, but 21 moves and 3 stars does not.
LevelResult LevelResults::Record(GameDifficulty difficulty, std::int32_t no, std::int32_t moves, std::int32_t stars) {
  const LevelResult stored = Get(difficulty, no);
  const bool better =
      stored.bestMoves <= 0 || moves < stored.bestMoves || (moves == stored.bestMoves && stars > stored.stars);
  if (!better) return stored;
  // Both in one write: a result is never stored with another result's stars.
  engine::Prefs::SetAll({{BestMovesKey(difficulty, no), moves}, {StarsKey(difficulty, no), stars}});
  return {moves, stars};
}

}  // namespace decant
