// The desktop back end's answers (engine/platform/Platform.h).
#include <dlfcn.h>

#include "engine/platform/Platform.h"

namespace engine::platform {

bool OwnsLoop() {
  return false;
}

bool CanQuit() {
  return true;
}

bool WindowNeedsDisplay() {
  return true;
}

const char* StoreJournalMode() {
  return "WAL";
}

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// ALSA writes its own lines straight to stderr while SDL probes for a card (a
// missing card, an unknown PCM); the game says in one line what came of opening
// sound, so ALSA's are kept off the player's terminal. The library stays loaded:
// SDL's ALSA backend opens this same copy.
void BeforeSoundProbe() {
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto* set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
}

void* OpenLibrary(const char* soname, std::string& error) {
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = std::string("cannot load ") + soname + (why ? std::string(": ") + why : std::string());
  }
  return handle;
}

const char* DefaultRenderer() {
  return nullptr;
}

}  // namespace engine::platform
