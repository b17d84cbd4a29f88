#include "game/ui/RatePrompt.h"

#include "game/data/PlayerData.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/UiRules.h"

namespace decant {

namespace {
constexpr const char* kHasRatedKey = "hasRated";
constexpr const char* kRefusalsKey = "canneltimes";
}  // namespace

void RatePrompt::OnPressRate() {
  PlayerData::SetInt(kHasRatedKey, 1);
  ui_services::OpenStorePage();
  Hide(true, {});
}

void RatePrompt::OnPressLater() {
  Hide(true, {});
}

void RatePrompt::RecordRefusal() {
  PlayerData::SetInt(kRefusalsKey, PlayerData::GetInt(kRefusalsKey, 0) + 1);
  if (PlayerData::GetInt(kRefusalsKey, 0) >= ui_rules::kRefusalsThatEndPrompting) PlayerData::SetInt(kHasRatedKey, 1);
}

}  // namespace decant
