#pragma once
// Read-only text assets of the game, looked up by name ("levels/level_7").
//
// The asset root is, in order: the folder given to SetAssetRoot; the folder in
// the environment variable DECANT_ASSET_DIR; the first of the program's
// fallback folders (SetFallbackRoots) that exists, else the last of them.
// A name is a relative path with '/' separators. The file is "<root>/<name>",
// or "<root>/<name>.txt" when the first does not exist.

#include <filesystem>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An asset file larger than any real one of its kind: refused before it is read.
class AssetTooLargeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Resources {
 public:
  // The largest text asset read when the caller names no limit of its own.
  static constexpr std::size_t kDefaultMaxBytes = std::size_t{1} << 20;

  // The text of the asset, or nothing when there is no such asset. Throws
  // std::invalid_argument for a name that could leave the asset root (empty,
  // absolute, with a ".." part, a backslash or a NUL) and std::runtime_error when
  // the file exists but cannot be read; AssetTooLargeError, before reading it,
  // when the file holds more than `maxBytes`.
  static std::optional<std::string> LoadText(std::string_view name, std::size_t maxBytes = kDefaultMaxBytes);

  // The same into `out`, reusing its room (a caller that reads many assets keeps
  // one buffer); false when there is no such asset. The file is read afresh on
  // every call.
  static bool ReadText(std::string_view name, std::string& out, std::size_t maxBytes = kDefaultMaxBytes);

  // An empty path returns to the default resolution above.
  static void SetAssetRoot(const std::filesystem::path& dir);
  static std::filesystem::path AssetRoot();

  // Where the program keeps its assets when nothing else names a folder (an
  // installed copy beside it, the tree it was built from), most wanted first.
  static void SetFallbackRoots(std::vector<std::filesystem::path> folders);
  // The root when SetAssetRoot names none: DECANT_ASSET_DIR, else the first
  // fallback that exists, else the last fallback (empty: none given).
  static std::filesystem::path DefaultAssetRoot();

  static bool IsValidName(std::string_view name);
};

}  // namespace engine
