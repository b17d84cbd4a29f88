#pragma once
// The game's side of start-up: registers the scenes and picks the first one.
#include <string>
#include <vector>

#include "engine/media/App.h"

namespace decant {

/// Called once by main after the engine options were taken out of `args`;
/// game options (if any) are left in `args` for it to read.
void SetupGame(engine::App& app, std::vector<std::string>& args);

/// The game's own options, for --help.
std::string GameUsage();

}  // namespace decant
