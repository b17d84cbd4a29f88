#include "game/data/LevelResults.h"

#include <charconv>
#include <mutex>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/data/PlayerData.h"

namespace decant {

namespace {

constexpr const char* kManifest = "levels/manifest.tsv";

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t tab = line.find('\t');
    out.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return out;
    line.remove_prefix(tab + 1);
  }
}

std::optional<std::int32_t> ToInt(std::string_view s) {
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

struct Loaded {
  std::once_flag once;
  std::vector<std::int32_t> pars;  // index: level number; 0 where unknown
};

Loaded* g_loaded = new Loaded;  // replaced by Reset; never freed while in use

const std::vector<std::int32_t>& Pars() {
  Loaded& l = *g_loaded;
  std::call_once(l.once, [&l] {
    const auto text = engine::Resources::LoadText(kManifest);
    if (!text) {
      engine::Log::Error(std::string(kManifest) + ": missing; levels are shown without their par");
      return;
    }
    try {
      l.pars = LevelPars::Parse(*text);
    } catch (const std::invalid_argument& e) {
      engine::Log::Error(std::string(kManifest) + ": " + e.what() + "; levels are shown without their par");
    }
  });
  return l.pars;
}

}  // namespace

std::vector<std::int32_t> LevelPars::Parse(std::string_view text) {
  std::vector<std::int32_t> pars;
  int levelCol = -1, movesCol = -1;
  bool header = true;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const auto cells = SplitTabs(line);
    if (header) {
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == "level") levelCol = static_cast<int>(i);
        if (cells[i] == "moves") movesCol = static_cast<int>(i);
      }
      if (levelCol < 0 || movesCol < 0) throw std::invalid_argument("the header names no \"level\" and \"moves\" columns");
      header = false;
      continue;
    }
    if (static_cast<std::size_t>(std::max(levelCol, movesCol)) >= cells.size()) continue;
    const auto no = ToInt(cells[static_cast<std::size_t>(levelCol)]);
    const auto moves = ToInt(cells[static_cast<std::size_t>(movesCol)]);
    if (!no || !moves || *no < 1 || *no > 100000 || *moves < 1) continue;
    if (pars.size() <= static_cast<std::size_t>(*no)) pars.resize(static_cast<std::size_t>(*no) + 1, 0);
    pars[static_cast<std::size_t>(*no)] = *moves;
  }
  return pars;
}

std::optional<std::int32_t> LevelPars::Par(std::int32_t no) {
  const auto& pars = Pars();
  if (no < 1 || static_cast<std::size_t>(no) >= pars.size() || pars[static_cast<std::size_t>(no)] == 0)
    return std::nullopt;
  return pars[static_cast<std::size_t>(no)];
}

void LevelPars::Reset() { g_loaded = new Loaded; }

std::string LevelResults::BestMovesKey(GameDifficulty difficulty, std::int32_t no) {
  return std::string(GameDifficultyName(difficulty)) + "_Level_" + std::to_string(no) + "_BestMoves";
}

std::string LevelResults::StarsKey(GameDifficulty difficulty, std::int32_t no) {
  return std::string(GameDifficultyName(difficulty)) + "_Level_" + std::to_string(no) + "_Stars";
}

LevelResult LevelResults::Get(GameDifficulty difficulty, std::int32_t no) {
  return {PlayerData::GetInt(BestMovesKey(difficulty, no), 0), PlayerData::GetInt(StarsKey(difficulty, no), 0)};
}

LevelResult LevelResults::Record(GameDifficulty difficulty, std::int32_t no, std::int32_t moves, std::int32_t stars) {
  const LevelResult stored = Get(difficulty, no);
  const bool better = stored.bestMoves <= 0 || moves < stored.bestMoves ||
                      (moves == stored.bestMoves && stars > stored.stars);
  if (!better) return stored;
  PlayerData::SetInt(BestMovesKey(difficulty, no), moves);
  PlayerData::SetInt(StarsKey(difficulty, no), stars);
  return {moves, stars};
}

}  // namespace decant
