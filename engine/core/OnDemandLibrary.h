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
#ifdef __EMSCRIPTEN__
      // A browser page loads no shared libraries: what it needs is linked in,
      // and what is not (picture files) reports itself missing.
      std::lock_guard lock(errorMutex_);
      error_ = std::string("no ") + soname_ + " in the browser";
#else
      handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
      if (!handle_) {
        std::lock_guard lock(errorMutex_);
        error_ = Describe("cannot load ");
      }
#endif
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
  std::string Describe(const char* what) const {
    const char* why = ::dlerror();
    return std::string(what) + soname_ + (why ? std::string(": ") + why : std::string());
  }

  const char* soname_;
  std::once_flag opened_;
  void* handle_ = nullptr;  // never closed: callers keep the functions
  std::mutex errorMutex_;
  std::string error_;
};

}  // namespace engine
