#pragma once
// The running platform and the system URL opener.

#include <functional>
#include <optional>
#include <string>

namespace sdk::platform {

enum class RuntimePlatform { Desktop, Android, IPhone };

/// The platform the game runs on (Desktop for this build, unless overridden).
RuntimePlatform Current();
/// Makes Current() answer `platform` (tests); nullopt restores the real answer.
void OverrideCurrentForTests(std::optional<RuntimePlatform> platform);

/// Hands `url` to the system, which opens the matching app or browser. No result:
/// when nothing can open it, nothing happens. The address is never run through a shell.
void OpenURL(const std::string& url);

/// Replaces the system opener (tests record the addresses); an empty function restores it.
using UrlOpener = std::function<void(const std::string&)>;
void SetUrlOpenerForTests(UrlOpener opener);

}  // namespace sdk::platform
