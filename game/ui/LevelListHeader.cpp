/*
 * Fills the header's labels and milestone bar from the player's finished-level count and stored
 * stars. Refresh clamps the count to the range 0 to totalLevels first, so the texts and the bar
 * all work from the same bounded number.
 */
#include "game/ui/LevelListHeader.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/media/UI.h"
#include "game/data/LevelResults.h"
#include "game/data/PlayerData.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/UiRules.h"

namespace decant {

std::string LevelListHeader::MilestoneText(int finished, int every, int total) {
  const int next = ui_rules::NextMilestone(finished, every, total);
  if (next == 0) return "Every milestone reached";
  // With 49 finished and a milestone at 50, this leaves 1 and the singular "1 level to level 50".
  const int left = next - finished;
  return std::to_string(left) + (left == 1 ? " level" : " levels") + " to level " + std::to_string(next);
}

void LevelListHeader::Refresh() {
  const int finished = std::clamp(SceneChanger::FinishedLevelCount(), 0, parts.totalLevels);
  if (parts.levels != nullptr)
    parts.levels->text = std::to_string(finished) + " / " + std::to_string(parts.totalLevels);
  if (parts.stars != nullptr) {
    parts.stars->text = std::to_string(LevelResults::StarsWon(PlayerData::levelToPlay.difficulty, finished));
  }
  if (parts.milestone != nullptr)
    parts.milestone->text = MilestoneText(finished, parts.milestoneEvery, parts.totalLevels);
  if (parts.milestoneFill != nullptr) {
    // At least 1, so the remainder and the division below never divide by zero.
    const int every = std::max(1, parts.milestoneEvery);
    const bool allDone = ui_rules::NextMilestone(finished, every, parts.totalLevels) == 0;
    // 61 finished with a milestone every 50 gives 11 / 50 = 0.22; the remainder is 0 on a
    // milestone, so the bar starts over there unless none is left.
    parts.milestoneFill->anchorMax.x =
        allDone ? 1.0f : static_cast<float>(finished % every) / static_cast<float>(every);
  }
  engine::Engine::MarkChanged();
}

}  // namespace decant
