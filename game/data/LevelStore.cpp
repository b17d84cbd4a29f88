#include "game/data/LevelStore.h"

#include <algorithm>
#include <stdexcept>

#include "decant/build_settings.h"
#include "engine/resources/Resources.h"
#include "game/common/AssetLimits.h"
#include "game/data/LevelCipher.h"
#include "game/data/PlayerData.h"
#include "game/model/BoardState.h"

namespace decant {

std::string LevelStore::ProgressKey(GameDifficulty difficulty) {
  return std::string(GameDifficultyName(difficulty)) + "_Level_Complete";
}

std::string LevelStore::LevelAssetName(std::int32_t no) {
  return "levels/level_" + std::to_string(no);
}

Level LevelStore::LoadLevel(GameDifficulty, std::int32_t no) {
  const std::string name = LevelAssetName(no);
  // The file is read afresh every time; only the buffer it lands in is kept.
  thread_local std::string text;
  if (!engine::Resources::ReadText(name, text, kMaxLevelFileBytes)) {
    throw std::out_of_range("level " + std::to_string(no) + " has no asset " + name);
  }
  std::string json;
  try {
    json = LevelCipher::DecryptBase64StringToString(text, build::kLevelKey);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(name + ": " + e.what());
  } catch (const std::runtime_error&) {
    throw std::runtime_error(name + ": does not decipher with the level key");
  }
  Level level = ParseLevelJson(json, name);
  try {
    CheckPlayable(level, no);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(name + ": " + e.what());
  }
  return level;
}

namespace {

std::int32_t g_colorCount = 0;

}  // namespace

void LevelStore::SetColorCount(std::int32_t count) {
  g_colorCount = std::max(count, 0);
}

void LevelStore::CheckPlayable(const Level& level, std::int32_t no) {
  if (level.no != no) {
    throw std::invalid_argument("says it is level " + std::to_string(level.no) + ", not " + std::to_string(no));
  }
  if (!level.map) throw std::invalid_argument("has no tubes");
  BoardState board;
  for (const LevelColumn& column : *level.map) {
    for (const std::int32_t id : column) {
      if (id < 0 || (g_colorCount > 0 && id >= g_colorCount)) {
        throw std::invalid_argument("colour id " + std::to_string(id) + " is not one of the " +
                                    (g_colorCount > 0 ? std::to_string(g_colorCount) + " colours" : "colours"));
      }
    }
    board.tubes.emplace_back(column.begin(), column.end());
  }
  if (IsSolved(board)) throw std::invalid_argument("has nothing to sort");
}

std::int32_t LevelStore::HighestFinished(GameDifficulty difficulty) {
  // A value no run of the game could store (a damaged or edited store) is read
  // as the nearest one it could: below 0 nothing is finished, above the last
  // level every level is.
  return std::clamp(PlayerData::GetInt(ProgressKey(difficulty), 0), 0, kLevelCount);
}

Level LevelStore::LoadNextUnfinished(GameDifficulty difficulty) {
  return LoadLevel(difficulty, HighestFinished(difficulty) + 1);
}

void LevelStore::RecordFinished(GameDifficulty difficulty, std::int32_t lvl) {
  // With every level finished there is no next level to compare with; and no
  // number beyond the last level is ever recorded.
  const std::int32_t finished = HighestFinished(difficulty);
  if (finished >= kLevelCount) return;
  // A level file's number always equals its place, so when the next level's file
  // cannot be read the win is judged against the number it would have had.
  std::int32_t nextNo = finished + 1;
  try {
    nextNo = LoadLevel(difficulty, nextNo).no;
  } catch (const std::exception&) {
    // The damaged file is reported where the level itself is loaded; the win stands.
  }
  if (lvl >= nextNo) PlayerData::SetInt(ProgressKey(difficulty), lvl < kLevelCount ? lvl : kLevelCount);
}

bool LevelStore::IsLevelLocked(GameDifficulty difficulty, std::int32_t no) {
  return HighestFinished(difficulty) < no;
}

}  // namespace decant
