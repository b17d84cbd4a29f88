// The game on the desktop (and in headless runs): nothing to prepare, the
// autoplay in its own data folder and run to the end (app/GamePlatform.h).
#include <utility>

#include "app/GamePlatform.h"

namespace decant {

void PreparePlatform(engine::App&) {}

void PrepareAutoplay(autoplay::Options& options) {
  autoplay::PrepareData(options);
}

void StartAutoplay(engine::App&, autoplay::Options options) {
  autoplay::RunAndExit(std::move(options));
}

}  // namespace decant
