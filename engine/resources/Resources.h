#pragma once
// Read-only text assets of the game, looked up by name ("levels/level_7").
//
// The asset root is, in order: the folder given to SetAssetRoot; the folder in
// the environment variable DECANT_ASSET_DIR; "../share/decant/assets" next to
// the executable's folder (an installed game); the source tree's assets folder.
// A name is a relative path with '/' separators. The file is "<root>/<name>",
// or "<root>/<name>.txt" when the first does not exist.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  // The text of the asset, or nothing when there is no such asset. Throws
  // std::invalid_argument for a name that could leave the asset root (empty,
  // absolute, with a ".." part, a backslash or a NUL) and std::runtime_error when
  // the file exists but cannot be read.
  static std::optional<std::string> LoadText(std::string_view name);

  // The same into `out`, reusing its room (a caller that reads many assets keeps
  // one buffer); false when there is no such asset. The file is read afresh on
  // every call.
  static bool ReadText(std::string_view name, std::string& out);

  // An empty path returns to the default resolution above.
  static void SetAssetRoot(const std::filesystem::path& dir);
  static std::filesystem::path AssetRoot();

  static bool IsValidName(std::string_view name);
};

}  // namespace engine
