/*
 * Resolves relative asset names to full paths under one root folder. Find checks the name, then
 * asks Root for the folder on each call, so a later SetRoot affects later lookups but not paths
 * already returned.
 */
#include "engine/media/MediaAssets.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "decant/build_settings.h"

namespace engine::MediaAssets {

namespace {

std::string& ExplicitRoot() {
  static std::string root;
  return root;
}

bool IsSafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  // Whole path components are compared, so "a/../b" is refused while "a..b.png" passes.
  for (const auto& part : std::filesystem::path(name)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void SetRoot(std::string dir) { ExplicitRoot() = std::move(dir); }

std::string Root() {
  // An empty explicit root counts as unset, as does an empty environment variable. Only the
  // fallback below is computed once and kept.
  if (!ExplicitRoot().empty()) return ExplicitRoot();
  if (const char* env = std::getenv("DECANT_ASSET_DIR"); env && *env) return env;
  static const std::string fallback = [] {
    std::error_code ec;
    if (char* base = SDL_GetBasePath()) {
      std::filesystem::path installed = std::filesystem::path(base) / ".." / "share" / "decant" / "assets";
      SDL_free(base);
      if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal().string();
    }
    return std::string(decant::build::kSourceAssetDir);
  }();
  return fallback;
}

std::optional<std::string> Find(const std::string& relative) {
  if (!IsSafeName(relative)) return std::nullopt;
  std::filesystem::path p = std::filesystem::path(Root()) / relative;
  std::error_code ec;
  // With the error code overload, a filesystem error gives no result instead of an exception.
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  return p.string();
}

}  // namespace engine::MediaAssets
