#pragma once
// The one error line of a service whose dependency check failed. The check completes on
// a worker thread; the line is written on the main thread, at the start of the next
// frame, like every other log line of the game.

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace decant {

inline void ReportFailedCheck(std::string line) {
  engine::Engine::PostToMainThread([line = std::move(line)] { engine::Log::Error(line); });
}

}  // namespace decant
