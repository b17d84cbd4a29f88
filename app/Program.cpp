#include "app/Program.h"

#include <SDL2/SDL.h>

#include "decant/build_settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"

namespace decant {

std::vector<std::filesystem::path> GameAssetFolders() {
  std::vector<std::filesystem::path> folders;
  if (char* base = SDL_GetBasePath()) {
    folders.push_back(std::filesystem::path(base) / ".." / "share" / "decant" / "assets");
    SDL_free(base);
  }
  folders.emplace_back(build::kSourceAssetDir);
  return folders;
}

std::string GameTitle() {
  return build::kAppName;
}

namespace {

// Runs as the program starts: the engine knows the game's folders before
// anything reads an asset or a preference.
const bool kToldEngine = [] {
  engine::Resources::SetFallbackRoots(GameAssetFolders());
  engine::DataDir::SetProgramNames(build::kOrgName, build::kAppName);
  return true;
}();

}  // namespace

}  // namespace decant
