#pragma once
// A shared library opened the first time one of its functions is called, not
// when the game starts: the first frame does not wait for (or page in) a
// library that only later screens need. Used by small forwarding files that
// define a library's functions under their own names (engine/prefs/
// SqliteOnDemand.cpp, engine/media/PngOnDemand.cpp), so the code calling them
// is written as for a linked library.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "engine/platform/Platform.h"

namespace engine {

class OnDemandLibrary {
 public:
  explicit OnDemandLibrary(const char* soname) : soname_(soname) {}
  OnDemandLibrary(const OnDemandLibrary&) = delete;
  OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

  /// The function `name` of the library, or null when the library cannot be
  /// opened or lacks it (error() then says why). Safe from any thread.
  template <typename Fn>
  Fn* Find(const char* name) {
    std::call_once(opened_, [this] {
      std::string why;
      handle_ = platform::OpenLibrary(soname_, why);
      if (!handle_) {
        std::lock_guard lock(errorMutex_);
        error_ = why;
      }
    });
    if (!handle_) return nullptr;
    void* f = ::dlsym(handle_, name);
    if (!f) {
      std::lock_guard lock(errorMutex_);
      error_ = std::string(soname_) + " has no " + name;
    }
    return reinterpret_cast<Fn*>(f);
  }

  /// Why the last lookup failed ("" when none did).
  std::string error() {
    std::lock_guard lock(errorMutex_);
    return error_;
  }

 private:
  const char* soname_;
  std::once_flag opened_;
  void* handle_ = nullptr;  // never closed: callers keep the functions
  std::mutex errorMutex_;
  std::string error_;
};

}  // namespace engine
