#pragma once
// The game's side of start-up: registers the scenes and picks the first one.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/media/App.h"

namespace decant {

/// A level named on the command line whose file cannot be played: the command
/// line itself was right.
struct LevelFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Called once by main after the engine options were taken out of `args`;
/// game options (if any) are left in `args` for it to read. Throws
/// std::invalid_argument for a mistake in the command line, LevelFileError for
/// a damaged level file named by --level.
void SetupGame(engine::App& app, std::vector<std::string>& args);

/// `--level N`: the level to open straight away (taken out of `args`), or 0.
/// Throws std::invalid_argument for a number outside the levels.
int TakeLevelFromArgs(std::vector<std::string>& args);

/// The first option ("--x") given more than once, or empty.
std::string RepeatedOption(const std::vector<std::string>& args);

/// The game's own options, for --help.
std::string GameUsage();

}  // namespace decant
