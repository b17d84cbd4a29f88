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

/// Creates the host object once per engine run (again after the engine was reset),
/// loads the house-ad catalogue "ads/house_ads.json" from the assets, installs the
/// engine exception hook and points the SDK data folder at the app's data folder
/// when none was set. Main thread. Returns the host object.
engine::GameObject* EnsureSdkHost();

/// Tells the host how to find the level in play for crash reports (0: none).
void SetLevelProvider(std::function<int()> provider);

/// Layout texts of the host (tests look for them).
inline constexpr const char* kHostObjectName = "SdkHost";
inline constexpr const char* kCloseButtonName = "AdClose";
inline constexpr const char* kBannerName = "AdBanner";
inline constexpr const char* kFullScreenName = "AdFullScreen";

}  // namespace sdk::host
