#include "engine/platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

// The JavaScript inside EM_JS and EM_ASM is not C++: the formatter would break its
// operators (`!==` becomes `! ==`), so this file keeps the layout it is written in.
// clang-format off
namespace engine::BrowserStorage {

namespace {

struct State {
  std::filesystem::path file;
  bool noStorage = false;
};

State& Current() {
  static State state;
  return state;
}

// Hands `size` bytes at `data` to the page's store, which saves a copy of them.
void StoreCopy(const unsigned char* data, int size) {
  EM_ASM({ DecantStore.save(UTF8ToString($2), HEAPU8.subarray($0, $0 + $1)); }, data, size, kStorageKey);
}

// The copy the page read before the game started (malloc'd, its size in
// *size), null when there is none, or -1 in *size when the browser gives the
// page no storage.
unsigned char* LoadCopy(int* size) {
  return static_cast<unsigned char*>(reinterpret_cast<void*>(EM_ASM_INT(
      {
        if (Module.decantNoStorage) {
          HEAP32[$0 >> 2] = -1;
          return 0;
        }
        var bytes = Module.decantStoredProgress;
        Module.decantStoredProgress = null;
        if (!bytes) {
          HEAP32[$0 >> 2] = 0;
          return 0;
        }
        var p = _malloc(bytes.length);
        HEAPU8.set(bytes, p);
        HEAP32[$0 >> 2] = bytes.length;
        return p;
      },
      size)));
}

void CopyOut(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.good() || in.eof()) StoreCopy(bytes.data(), static_cast<int>(bytes.size()));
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
    s.noStorage = true;
    Log::Info("storage: the browser keeps no data for this page; progress will not be kept");
    EM_ASM({
      if (Module.decantNotice) Module.decantNotice("storage");
    });
  } else if (copy) {
    std::ofstream out(s.file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(copy), size);
  }
  std::free(copy);
  PrefsStore::SetCommitHook([](const std::filesystem::path& file) {
    if (file == Current().file) CopyOut(file);
  });
}

void Leave() {
  PrefsStore::SetCommitHook({});
  Current().file.clear();
}

void Save() {
  // The rest of the data folder goes to the page's IndexedDB copy.
  EM_ASM({
    if (Module.decantSyncData) Module.decantSyncData();
  });
}

bool unavailable() {
  return Current().noStorage || EM_ASM_INT({ return DecantStore.state().problem !== null ? 1 : 0; }) != 0;
}

bool saved() {
  return EM_ASM_INT({
           var s = DecantStore.state();
           return s.saved === s.wanted ? 1 : 0;
         }) != 0;
}

}  // namespace engine::BrowserStorage
