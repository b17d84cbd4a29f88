// The game on the desktop (and in headless runs): state reports for tools that
// tap it from outside, the autoplay in its own data folder and run to the end
// (app/GamePlatform.h).
#include <utility>

#include "app/GamePlatform.h"
#include "app/StateReport.h"

namespace decant {

void PreparePlatform(engine::App& app) {
  AnswerStateRequests(app);
}

void PrepareAutoplay(autoplay::Options& options) {
  autoplay::PrepareData(options);
}

void StartAutoplay(engine::App&, autoplay::Options options) {
  autoplay::RunAndExit(std::move(options));
}

}  // namespace decant
