#pragma once
// The running platform and the system URL opener.

#include <functional>
#include <string>

namespace sdk::platform {

enum class RuntimePlatform { Desktop, Android, IPhone };

/// The platform the game runs on: the engine's answer (Desktop for this build; tests
/// pretend otherwise through engine::Application::SetPlatformForTests). Part of decant_sdk.
RuntimePlatform Current();

/// Hands `url` to the system, which opens the matching app or browser. No result:
/// when nothing can open it, nothing happens. The address is never run through a shell.
void OpenURL(const std::string& url);

/// Replaces the system opener (tests record the addresses); an empty function restores it.
using UrlOpener = std::function<void(const std::string&)>;
void SetUrlOpenerForTests(UrlOpener opener);

}  // namespace sdk::platform
