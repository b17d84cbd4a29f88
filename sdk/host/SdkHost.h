#pragma once
// The on-screen side of the SDK stand-ins, on one object that survives scene changes:
// draws the loaded banner at the bottom of the screen and the full-screen ad with its
// close control (and the rewarded countdown), ticks the full-screen session, keeps the
// crash reporter's "level in play" current and hands every exception the engine catches
// from a callback to the crash reporter.

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace sdk::host {

/// While an app runs (or once EnableWithoutApp was called): points the SDK data folder
/// at the app's data folder when none was set, hands every exception the engine catches
/// from a callback to the crash reporter, and creates the host object once per engine
/// run (again after the engine was reset), loading the house-ad catalogue
/// "ads/house_ads.json" from the assets. Otherwise it does nothing: ads still load and
/// "show", unseen, and no file is written. Main thread. Returns the host object or null.
engine::GameObject* EnsureSdkHost();

/// Turns the host on without an app: headless tests of the ad and crash flows.
void EnableWithoutApp(bool on);

/// Tells the host how to find the level in play for crash reports (0: none).
void SetLevelProvider(std::function<int()> provider);

/// Layout texts of the host (tests look for them).
inline constexpr const char* kHostObjectName = "SdkHost";
inline constexpr const char* kCloseButtonName = "AdClose";
inline constexpr const char* kBannerName = "AdBanner";
inline constexpr const char* kActionButtonName = "AdAction";
inline constexpr const char* kFullScreenName = "AdFullScreen";

}  // namespace sdk::host
