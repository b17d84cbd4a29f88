#pragma once
// Scene-spanning game controller. The level hand-over and the progress counters
// below are static and defined in this header so the board can use them without
// the UI library; the scene-flow members (scene changes behind the loading
// panel, frame rate) are in SceneChanger.cpp.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "game/common/Singleton.h"
#include "game/data/Level.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"

namespace decant {

class SceneChanger : public Singleton<SceneChanger> {
 public:
  // Highest finished level of the difficulty held in the hand-over
  // (PlayerData::levelToPlay).
  static int FinishedLevelCount() { return LevelStore::HighestFinished(PlayerData::levelToPlay.difficulty); }

  static int StoredLevelCount() { return PlayerData::GetInt("ALL_LEVELS_NUMBER", 0); }
  static void SetStoredLevelCount(int value) { PlayerData::SetInt("ALL_LEVELS_NUMBER", value); }

  static constexpr const char* kMenuScene = "02menu";
  static constexpr const char* kGameScene = "03game";
  static constexpr int kFrameRate = 60;

  // Changes to `sceneName` (any scene). With showLoading and a loading panel the
  // panel shows at `loadingScreenSpeed` first, the scene is requested when it has
  // shown, and the panel hides over the new scene.
  static void GoToMenuScene(const std::string& sceneName, bool showLoading, float loadingScreenSpeed);
  // Stores `data` as the hand-over, then changes to the game scene.
  static void GoToGameScene(const decant::LevelToPlay& data, bool showLoading, float loadingScreenSpeed);

  // Level `no`, or nothing when its file is missing or damaged; then one error
  // line names the file and says what is wrong with it.
  static std::optional<decant::Level> TryLoadLevel(GameDifficulty difficulty, std::int32_t no);
  // What the player is told when a level they chose cannot be opened.
  static constexpr const char* kLevelNotLoadedText = "This level could not be loaded.";
  static constexpr float kLevelNotLoadedSeconds = 2.0f;
  static void ShowLevelNotLoaded();

  void InitSingleton() override {
    Singleton<SceneChanger>::InitSingleton();
    engine::Time::SetTargetFrameRate(kFrameRate);
  }
};

}  // namespace decant
