#pragma once
// Scene-spanning game controller. The level hand-over and the progress counters
// below are static and defined in this header so the board can use them without
// the UI library; the scene-flow members (scene changes behind the loading
// panel, frame rate) are in GameConsoleController.cpp.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "game/data/Ladder.h"
#include "game/data/PlayerData.h"
#include "game/data/ResourceManager.h"
#include "game/ui/Singleton.h"

namespace decant {

class GameConsoleController : public Singleton<GameConsoleController> {
 public:
  // The level chosen for the game scene; all zero (Easy, no level) at launch.
  static inline decant::LoadLevels LoadLevels{};

  // Highest finished level of the difficulty held in the hand-over.
  static int FINISH_LEVELS_NUMBER() { return ResourceManager::GetFinishedLadder(LoadLevels.GameDifficulty); }

  static int ALL_LEVELS_NUMBER() { return PlayerData::GetInt("ALL_LEVELS_NUMBER", 0); }
  static void SetALL_LEVELS_NUMBER(int value) { PlayerData::SetInt("ALL_LEVELS_NUMBER", value); }

  static constexpr const char* kMenuScene = "02menu";
  static constexpr const char* kGameScene = "03game";
  static constexpr int kFrameRate = 60;

  // Changes to `sceneName` (any scene). With showLoading and a loading panel the
  // panel shows at `loadingScreenSpeed` first, the scene is requested when it has
  // shown, and the panel hides over the new scene.
  static void GoToMenuScene(const std::string& sceneName, bool showLoading, float loadingScreenSpeed);
  // Stores `data` as the hand-over, then changes to the game scene.
  static void GoToGameScene(const decant::LoadLevels& data, bool showLoading, float loadingScreenSpeed);

  // Level `no`, or nothing when its file is missing or damaged; then one error
  // line names the file and says what is wrong with it.
  static std::optional<decant::Ladder> TryLoadLadder(GameDifficulty difficulty, std::int32_t no);
  // What the player is told when a level they chose cannot be opened.
  static constexpr const char* kLevelNotLoadedText = "This level could not be loaded.";
  static constexpr float kLevelNotLoadedSeconds = 2.0f;
  static void ShowLevelNotLoaded();

  void DangInit() override {
    Singleton<GameConsoleController>::DangInit();
    engine::Time::SetTargetFrameRate(kFrameRate);
  }
};

}  // namespace decant
