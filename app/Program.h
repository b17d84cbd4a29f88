#pragma once
// What every program built from the game's code (the game, its tools, the
// tests) tells the engine about itself: its names and where its assets are.
// Program.cpp does so as the program starts, before main.
#include <filesystem>
#include <string>
#include <vector>

namespace decant {

/// The asset folders to fall back on when nothing names one: the installed
/// copy beside the program (../share/decant/assets), then the source tree's.
std::vector<std::filesystem::path> GameAssetFolders();

/// The game's name, as its window shows it.
std::string GameTitle();

}  // namespace decant
