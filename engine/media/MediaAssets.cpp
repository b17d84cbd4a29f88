/*
 * Turns relative asset names into full paths under one process-wide root, which is read afresh on
 * each lookup.
 */
#include "engine/media/MediaAssets.h"

#include <filesystem>

#include "engine/resources/Resources.h"

namespace engine::MediaAssets {

namespace {

std::string& ExplicitRoot() {
  static std::string root;
  return root;
}

bool IsSafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  // Compares whole path parts: "a/../b.png" is refused although it stays inside, while "a..b.png"
  // passes.
  for (const auto& part : std::filesystem::path(name)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void SetRoot(std::string dir) {
  ExplicitRoot() = std::move(dir);
}

std::string Root() {
  // Setting an empty root therefore brings back the default.
  if (!ExplicitRoot().empty()) return ExplicitRoot();
  return Resources::DefaultAssetRoot().string();
}

std::optional<std::string> Find(const std::string& relative) {
  if (!IsSafeName(relative)) return std::nullopt;
  std::filesystem::path p = std::filesystem::path(Root()) / relative;
  // With an error code, a failed file check gives nullopt instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  return p.string();
}

}  // namespace engine::MediaAssets
