#include "sdk/platform/AndroidBridge.h"

#include <atomic>

namespace sdk::android {
namespace {
std::atomic<Bridge*> g_bridge{nullptr};
}

// The desktop build has no Java side: only a bridge installed by tests exists.
Bridge* CurrentBridge() {
  return g_bridge.load();
}
void SetBridgeForTests(Bridge* bridge) {
  g_bridge.store(bridge);
}

}  // namespace sdk::android
