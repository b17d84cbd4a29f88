#pragma once
// Where the media side finds its files (sprites, fonts, sounds, animation clips).
#include <optional>
#include <string>

namespace engine::MediaAssets {

/// Uses `dir` as the asset folder from now on (the app's --assets option).
void SetRoot(std::string dir);

/// The asset folder: the one set with SetRoot, else the text assets' default
/// (Resources::DefaultAssetRoot: $DECANT_ASSET_DIR, else the program's fallbacks).
std::string Root();

/// Full path of an asset given by a relative name such as "sprites/tube.png".
/// Returns nothing for names that could leave the asset folder (absolute
/// paths, "..", backslashes) or when no such file exists.
std::optional<std::string> Find(const std::string& relative);

}  // namespace engine::MediaAssets
