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

/// Installs the engine exception hook, points the SDK data folder at the app's data
/// folder when none was set, and, while an app runs (or when drawing was asked for with
/// DrawAdsWithoutApp), creates the host object once per engine run (again after the
/// engine was reset) and loads the house-ad catalogue "ads/house_ads.json" from the
/// assets. Without it, ads still load and show, but nothing draws or closes them.
/// Main thread. Returns the host object, or null when none is drawn.
engine::GameObject* EnsureSdkHost();

/// Draws ads (and ticks full-screen ads) even when no app runs: headless tests of the
/// ad flows turn this on.
void DrawAdsWithoutApp(bool on);

/// Tells the host how to find the level in play for crash reports (0: none).
void SetLevelProvider(std::function<int()> provider);

/// Layout texts of the host (tests look for them).
inline constexpr const char* kHostObjectName = "SdkHost";
inline constexpr const char* kCloseButtonName = "AdClose";
inline constexpr const char* kBannerName = "AdBanner";
inline constexpr const char* kFullScreenName = "AdFullScreen";

}  // namespace sdk::host
