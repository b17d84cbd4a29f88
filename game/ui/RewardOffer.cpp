/*
 * Shows a card with one pending callback and pauses the board until it is answered. Either answer
 * lifts the pause and clears the callback, and a second tap during the hide animation is ignored.
 */
#include "game/ui/RewardOffer.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/media/UI.h"
#include "game/data/PlayerData.h"
#include "game/ui/TextBalance.h"

namespace decant {

namespace {
// Taken as soon as the card is on its way in: a quick tap counts.
bool Answerable(PanelState state) {
  return state == PanelState::Show || state == PanelState::ShowAnimation;
}
}  // namespace

void RewardOffer::Offer(const std::string& text, std::function<void()> accept) {
  if (IsShown()) return;
  if (parts.text != nullptr) parts.text->text = BalanceLinesFor(*parts.text, text);
  _accept = std::move(accept);
  PlayerData::IsPaused = true;
  Show(true, {});
  engine::Engine::MarkChanged();
}

void RewardOffer::OnPressWatch() {
  if (!Answerable(CurrentState())) return;
  // Moved to a local and run last, after the pause is lifted, so a pause set by the callback
  // itself stays in force.
  auto accept = std::move(_accept);
  _accept = nullptr;
  Hide(true, {});
  PlayerData::IsPaused = false;
  if (accept) accept();
}

void RewardOffer::OnPressDecline() {
  if (!Answerable(CurrentState())) return;
  _accept = nullptr;
  Hide(true, {});
  PlayerData::IsPaused = false;
}

}  // namespace decant
