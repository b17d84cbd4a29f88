/*
 * Turns the prompt's buttons into stored answers; rating and reaching the refusal limit set the
 * same flag, while "later" by itself stores nothing and only hides.
 */
#include "game/ui/RatePrompt.h"

#include "game/data/PlayerData.h"
#include "game/ui/ServicesSeam.h"
#include "game/ui/UiRules.h"

namespace decant {

void RatePrompt::OnPressRate() {
  PlayerData::SetHasRated(1);
  ui_services::OpenStorePage();
  Hide(true, {});
}

void RatePrompt::OnPressLater() {
  Hide(true, {});
}

void RatePrompt::RecordRefusal() {
  PlayerData::SetRateRefusals(PlayerData::RateRefusals() + 1);
  if (PlayerData::RateRefusals() >= ui_rules::kRefusalsThatEndPrompting) PlayerData::SetHasRated(1);
}

}  // namespace decant
