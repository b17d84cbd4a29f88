#pragma once
// Scene-spanning game controller. The level hand-over and the progress counters
// below are static and usable without the UI library (the board reads them); the
// scene-flow members (scene changes, frame rate) live in this same class.

#include "game/data/Ladder.h"
#include "game/data/PlayerData.h"
#include "game/data/ResourceManager.h"

namespace decant {

class GameConsoleController {
 public:
  // The level chosen for the game scene; all zero (Easy, no level) at launch.
  static inline decant::LoadLevels LoadLevels{};

  // Highest finished level of the difficulty held in the hand-over.
  static int FINISH_LEVELS_NUMBER() { return ResourceManager::GetFinishedLadder(LoadLevels.GameDifficulty); }

  static int ALL_LEVELS_NUMBER() { return PlayerData::GetInt("ALL_LEVELS_NUMBER", 0); }
  static void SetALL_LEVELS_NUMBER(int value) { PlayerData::SetInt("ALL_LEVELS_NUMBER", value); }
};

}  // namespace decant
