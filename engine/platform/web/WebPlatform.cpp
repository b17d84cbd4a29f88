// The web back end's answers (engine/platform/Platform.h).
#include "engine/platform/Platform.h"

namespace engine::platform {

bool OwnsLoop() {
  return true;
}

// A page cannot close the tab it lives in.
bool CanQuit() {
  return false;
}

bool WindowNeedsDisplay() {
  return false;
}

// The page's memory file system has no shared memory for a write-ahead log,
// and the commit hook copies the whole file: keep every commit in it.
const char* StoreJournalMode() {
  return "DELETE";
}

// A page has no ALSA.
void BeforeSoundProbe() {}

// A browser page loads no shared libraries: what it needs is linked in, and
// what is not (picture files) reports itself missing.
void* OpenLibrary(const char* soname, std::string& error) {
  error = std::string("no ") + soname + " in the browser";
  return nullptr;
}

const char* DefaultRenderer() {
  return "opengles2";
}

}  // namespace engine::platform
