#include "engine/core/Object.h"

#include <deque>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Held-back blocks stay poisoned, so touching a removed object is still caught.
#define DECANT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define DECANT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define DECANT_POISON(p, n) ((void)(p), (void)(n))
#define DECANT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {
// How many freed blocks wait before going back to the allocator. A scene change frees a few
// hundred objects at most; this keeps their addresses out of use for several changes.
constexpr std::size_t kQuarantine = 4096;

struct Quarantine {
  std::deque<std::pair<void*, std::size_t>> blocks;
};

Quarantine& Q() {
  static Quarantine* q = new Quarantine();  // never destroyed: objects may be freed at exit
  return *q;
}
}  // namespace

void* Object::operator new(std::size_t size) {
  return ::operator new(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  auto& q = Q().blocks;
  try {
    q.emplace_back(p, size);
  } catch (...) {
    ::operator delete(p, size);
    return;
  }
  DECANT_POISON(p, size);
  if (q.size() > kQuarantine) {
    auto [old, oldSize] = q.front();
    q.pop_front();
    DECANT_UNPOISON(old, oldSize);
    ::operator delete(old, oldSize);
  }
}

}  // namespace engine
