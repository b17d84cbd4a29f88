/*
 * Writes a message to the engine's error log, or as one flushed stderr line when built without it.
 */
#include "engine/prefs/ErrorLog.h"

#if DECANT_PREFS_HAVE_ENGINE_LOG
#include "engine/core/Log.h"
#else
#include <cstdio>
#endif

namespace engine::prefs_detail {

void ReportError(const std::string& message) {
#if DECANT_PREFS_HAVE_ENGINE_LOG
  Log::Error(message);
#else
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
#endif
}

}  // namespace engine::prefs_detail
