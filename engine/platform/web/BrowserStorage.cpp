#include "engine/platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace engine::BrowserStorage {

namespace {

struct State {
  std::filesystem::path file;
  bool unavailable = false;
  bool told = false;
  bool lastCopyFailed = false;
};

State& Current() {
  static State state;
  return state;
}

// Stores `size` bytes at `data` under the key, as Base64 text. 0 on success.
// Local storage belongs to the page's main thread: a call from another thread
// waits for the main thread to run it.
int StoreCopy(const unsigned char* data, int size) {
  return MAIN_THREAD_EM_ASM_INT(
      {
        try {
          var bytes = HEAPU8.subarray($0, $0 + $1);
          var text = "";
          for (var i = 0; i < bytes.length; i += 8192) {
            text += String.fromCharCode.apply(null, Array.from(bytes.subarray(i, i + 8192)));
          }
          localStorage.setItem(UTF8ToString($2), btoa(text));
          return 0;
        } catch (e) {
          return 1;
        }
      },
      data, size, kStorageKey);
}

// The stored copy (malloc'd, its size in *size), null when there is none, or
// -1 in *size when the browser refuses its storage altogether.
unsigned char* LoadCopy(int* size) {
  return static_cast<unsigned char*>(reinterpret_cast<void*>(MAIN_THREAD_EM_ASM_INT(
      {
        var text;
        try {
          var probe = UTF8ToString($1) + "/probe";
          localStorage.setItem(probe, "1");
          localStorage.removeItem(probe);
          text = localStorage.getItem(UTF8ToString($1));
        } catch (e) {
          HEAP32[$0 >> 2] = -1;
          return 0;
        }
        if (text === null) {
          HEAP32[$0 >> 2] = 0;
          return 0;
        }
        var bytes = atob(text);
        var p = _malloc(bytes.length);
        for (var i = 0; i < bytes.length; ++i) HEAPU8[p + i] = bytes.charCodeAt(i);
        HEAP32[$0 >> 2] = bytes.length;
        return p;
      },
      size, kStorageKey)));
}

void TellOnce() {
  State& s = Current();
  s.unavailable = true;
  if (s.told) return;
  s.told = true;
  Log::Info("storage: the browser keeps no data for this page; progress will not be kept");
  MAIN_THREAD_EM_ASM({
    if (Module.decantNotice) Module.decantNotice("storage");
  });
}

bool CopyOut(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool ok = in.good() || in.eof();
  if (ok && StoreCopy(bytes.data(), static_cast<int>(bytes.size())) == 0) {
    Current().lastCopyFailed = false;
    Current().unavailable = false;
    return true;
  }
  Current().lastCopyFailed = true;
  TellOnce();
  return false;
}

}  // namespace

void Use(const std::filesystem::path& dataDir) {
  State& s = Current();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  s.file = dataDir / Prefs::kFileName;
  int size = 0;
  unsigned char* copy = LoadCopy(&size);
  if (size < 0) {
    TellOnce();
  } else if (copy) {
    std::ofstream out(s.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(copy), size);
  }
  std::free(copy);
  PrefsStore::SetCommitHook([](const std::filesystem::path& file) {
    if (file == Current().file) CopyOut(file);
  });
}

void Save() {
  State& s = Current();
  if (s.lastCopyFailed && std::filesystem::exists(s.file)) CopyOut(s.file);
  // The rest of the data folder goes to the page's IndexedDB copy.
  MAIN_THREAD_EM_ASM({
    if (Module.decantSyncData) Module.decantSyncData();
  });
}

bool unavailable() { return Current().unavailable; }

}  // namespace engine::BrowserStorage
