#include "game/data/LevelStore.h"

#include <stdexcept>

#include "decant/build_settings.h"
#include "engine/resources/Resources.h"
#include "game/common/AssetLimits.h"
#include "game/data/LevelCipher.h"
#include "game/data/PlayerData.h"

namespace decant {

std::string LevelStore::ProgressKey(GameDifficulty difficulty) {
  return std::string(GameDifficultyName(difficulty)) + "_Level_Complete";
}

std::string LevelStore::LevelAssetName(std::int32_t no) { return "levels/level_" + std::to_string(no); }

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
  return ParseLevelJson(json, name);
}

std::int32_t LevelStore::HighestFinished(GameDifficulty difficulty) {
  return PlayerData::GetInt(ProgressKey(difficulty), 0);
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
