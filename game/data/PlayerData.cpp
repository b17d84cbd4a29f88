/*
 * Passes typed reads and writes on to the engine's preference store, and gives a few counters
 * fixed keys of their own. Booleans are stored as integers, so they share the integer calls and
 * keys.
 */
#include "game/data/PlayerData.h"

#include "engine/prefs/Prefs.h"

namespace decant {

void PlayerData::SetInt(const std::string& key, std::int32_t val) {
  engine::Prefs::SetInt(key, val);
}
std::int32_t PlayerData::GetInt(const std::string& key, std::int32_t defVal) {
  return engine::Prefs::GetInt(key, defVal);
}
void PlayerData::SetString(const std::string& key, const std::string& val) {
  engine::Prefs::SetString(key, val);
}
std::string PlayerData::GetString(const std::string& key, const std::string& def) {
  return engine::Prefs::GetString(key, def);
}
bool PlayerData::HasKey(const std::string& key) {
  return engine::Prefs::HasKey(key);
}
// Level progress and best results are kept in the same store, so this reaches beyond the counters
// below.
void PlayerData::Clear() {
  engine::Prefs::DeleteAll();
}
void PlayerData::SetBool(const std::string& key, bool val) {
  SetInt(key, val ? 1 : 0);
}
bool PlayerData::GetBool(const std::string& key, bool def) {
  // Only a stored 1 reads as true; any other number is false.
  return GetInt(key, def ? 1 : 0) == 1;
}

std::int32_t PlayerData::PlayCount() {
  return GetInt("playtimes", 0);
}
void PlayerData::SetPlayCount(std::int32_t value) {
  SetInt("playtimes", value);
}
std::int32_t PlayerData::HasRated() {
  return GetInt("hasRated", 0);
}
void PlayerData::SetHasRated(std::int32_t value) {
  SetInt("hasRated", value);
}
std::int32_t PlayerData::RateRefusals() {
  // The key's spelling must match in getter and setter, and changing it would lose counts already
  // stored.
  return GetInt("canneltimes", 0);
}
void PlayerData::SetRateRefusals(std::int32_t value) {
  SetInt("canneltimes", value);
}

}  // namespace decant
