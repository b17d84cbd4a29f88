/*
 * Maps the engine's platform to the SDK's own enum, so callers need no engine header; an unmatched
 * value counts as Desktop.
 */
#include "engine/core/Engine.h"
#include "sdk/platform/Platform.h"

namespace sdk::platform {

RuntimePlatform Current() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android: return RuntimePlatform::Android;
    case engine::RuntimePlatform::IPhone: return RuntimePlatform::IPhone;
    case engine::RuntimePlatform::LinuxDesktop: return RuntimePlatform::Desktop;
  }
  return RuntimePlatform::Desktop;
}

}  // namespace sdk::platform
