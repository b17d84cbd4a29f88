// Runs one level-loading step a fixed number of times, for whole-process timing
// (hyperfine) and instruction counts (callgrind), which stay repeatable on a busy
// machine where per-iteration wall time does not:
//   decant_level_load_count MODE [COUNT] [LEVEL]
// MODE is loadlevel (LevelStore::LoadLevel: read, Base64, decipher, UTF-8,
// parse), bare (nlohmann-json DOM parse of the same level's JSON text), decipher
// or parse (ParseLevelJson of that text). The level's JSON text is prepared
// once before the loop. Count only the loop with
//   valgrind --tool=callgrind --toggle-collect='*RunLoop*' ...
// and divide by COUNT.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "decant/build_settings.h"
#include "engine/resources/Resources.h"
#include "game/data/Level.h"
#include "game/data/LevelCipher.h"
#include "game/data/LevelStore.h"

namespace {

enum class Mode { LoadLevel, Bare, Decipher, Parse };

// Kept out of line so that callgrind can count it alone.
[[gnu::noinline]] std::size_t RunLoop(Mode mode, long count, int level, const std::string& asset,
                                      const std::string& json) {
  std::size_t sink = 0;
  for (long i = 0; i < count; ++i) {
    switch (mode) {
      case Mode::LoadLevel:
        sink += decant::LevelStore::LoadLevel(decant::GameDifficulty::Easy, level).map->size();
        break;
      case Mode::Bare: sink += nlohmann::json::parse(json).size(); break;
      case Mode::Decipher:
        sink += decant::LevelCipher::DecryptBase64StringToString(asset, decant::build::kLevelKey).size();
        break;
      case Mode::Parse: sink += decant::ParseLevelJson(json).map->size(); break;
    }
  }
  return sink;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s loadlevel|bare|decipher|parse [COUNT] [LEVEL]\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  const long count = argc > 2 ? std::atol(argv[2]) : 10000;
  const int level = argc > 3 ? std::atoi(argv[3]) : 1;
  Mode mode;
  if (name == "loadlevel") {
    mode = Mode::LoadLevel;
  } else if (name == "bare") {
    mode = Mode::Bare;
  } else if (name == "decipher") {
    mode = Mode::Decipher;
  } else if (name == "parse") {
    mode = Mode::Parse;
  } else {
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
  }
  const std::string assetName = decant::LevelStore::LevelAssetName(level);
  const auto asset = engine::Resources::LoadText(assetName);
  if (!asset) {
    std::fprintf(stderr, "no asset %s under %s\n", assetName.c_str(), engine::Resources::AssetRoot().c_str());
    return 1;
  }
  const std::string json = decant::LevelCipher::DecryptBase64StringToString(*asset, decant::build::kLevelKey);
  const std::size_t sink = RunLoop(mode, count, level, *asset, json);
  std::printf("%s x%ld of %s (%zu B asset, %zu B JSON): %zu\n", name.c_str(), count, assetName.c_str(), asset->size(),
              json.size(), sink);
  return 0;
}
