#pragma once
// `decant --autoplay FROM-TO`: plays levels FROM to TO through the game's own
// screens, tapping where a person would, and reports one line per level and a
// summary. Headless it runs the fixed 1/60 s step without drawing (game time
// runs much faster than real time); in a window it plays at the normal pace.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/App.h"

namespace decant::autoplay {

struct Options {
  int from = 1;
  int to = 1;
  /// Game seconds a level may take, from the tap that asked for it to its win.
  double levelLimitSeconds = 600.0;
  bool headless = true;
  /// PNG of the last frame (the engine's --screenshot); empty: none.
  std::string screenshot;
  /// The data folder given with --data-dir; empty: a fresh temporary one.
  std::string dataDir;
  int width = 540;
  int height = 960;
};

/// "FROM-TO" (or a single level "N") within 1..last. Throws std::invalid_argument
/// with a readable message.
std::pair<int, int> ParseRange(const std::string& text, int last);

/// Takes "--autoplay FROM-TO" and "--autoplay-limit SECONDS" out of `args`.
/// Nothing when --autoplay is absent. Throws std::invalid_argument.
std::optional<Options> TakeOptions(std::vector<std::string>& args, const engine::AppOptions& app);

/// Points the game's data at the autoplay's folder (a fresh temporary one unless
/// --data-dir was given) and stores progress FROM-1 there, so the start-up scene
/// opens level FROM. Call before any scene is built. Throws std::runtime_error
/// when the folder already holds progress beyond FROM-1.
void PrepareData(Options& options);

/// Plays from the current scene to the end of the range. Returns the process
/// exit code: 0 when every level was won and the store holds progress TO.
int Run(const Options& options);

/// Run, then leaves the process with its exit code (the temporary data folder
/// is removed first).
[[noreturn]] void RunAndExit(Options options);

}  // namespace decant::autoplay
