#pragma once
// The running platform and the system URL opener.

#include <functional>
#include <cstddef>
#include <string>
#include <string_view>

namespace sdk::platform {

enum class RuntimePlatform { Desktop, Android, IPhone };

/// The platform the game runs on: the engine's answer (Desktop for this build; tests
/// pretend otherwise through engine::Application::SetPlatformForTests). Part of decant_sdk.
RuntimePlatform Current();

/// Hands `url` to the system, which opens the matching app or browser. No result:
/// when nothing can open it, nothing happens. The address is never run through a shell.
void OpenURL(const std::string& url);

/// A link fit to hand to the system from data (an ad's link): "https://" (in any
/// case) and a host, at most kLongestWebLink characters, no spaces or control
/// characters. Anything else (file:, javascript:, an app's own scheme) is no web link.
inline constexpr std::size_t kLongestWebLink = 2048;
bool IsWebLink(std::string_view url);

/// OpenURL for a web link; any other text is not opened, and one line on the
/// error output says so, naming `what` (for example "house ad").
void OpenWebLink(const std::string& url, std::string_view what);

/// Replaces the system opener (tests record the addresses); an empty function restores it.
using UrlOpener = std::function<void(const std::string&)>;
void SetUrlOpenerForTests(UrlOpener opener);

}  // namespace sdk::platform
