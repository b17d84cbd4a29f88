#pragma once
// The game's three scenes: the start-up scene, the menu "02menu" (menu panel
// and level list) and the game scene "03game" (board, top bar, level-complete
// popup). Every scene also carries a copy of the scene-spanning objects
// (controllers and the popup holder); only the first copy ever made stays.

#include <string>

namespace decant {

inline constexpr const char* kStartupScene = "01start";

// Registers the three scenes with the engine.
void RegisterGameScenes();

// Scene builders (the registered functions).
void BuildStartupScene();
void BuildMenuScene();
void BuildGameScene();

// The controllers and the popup holder with the loading panel, the rate prompt,
// the pause popup and the toast queue; later copies remove themselves.
void BuildPersistentObjects();

}  // namespace decant
