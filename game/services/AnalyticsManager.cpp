/*
 * Starts the analytics dependency check and turns level counts into events. The check's completion
 * reaches the manager through a shared Link, and OnDestroy cuts that link under the same mutex.
 */
#include "game/services/AnalyticsManager.h"

#include <mutex>
#include <string>

#include "game/services/ServicesLog.h"
#include "sdk/host/SdkHost.h"
#include "sdk/services/Analytics.h"

namespace decant {

// What the dependency check's completion (on a worker thread) may reach: the manager
// while it lives, nothing after.
struct AnalyticsManager::Link {
  std::mutex mutex;
  // Guarded by the mutex; null once the manager is destroyed.
  AnalyticsManager* owner = nullptr;
};

std::optional<AnalyticsManager::Milestone> AnalyticsManager::MilestoneFor(int n) {
  // Both ends count: 36 and 49 give this milestone, 35 and 50 give none. The last range below has
  // no upper end.
  if (n >= 36 && n <= 49) return Milestone{"Ads_Inter", "CurentLevel_35"};
  if (n >= 701 && n <= 999) return Milestone{"Lvevl_HalfFinish", "CurentLevel_700"};
  if (n >= 1490) return Milestone{"Lvevl_AllFinish", "CurentLevel_1489"};
  return std::nullopt;
}

void AnalyticsManager::LogInterstitialShown(int currentLevel) {
  AnalyticsManager* self = Instance();
  if (!self || !self->hasInitialized.load(std::memory_order_acquire)) return;
  if (const auto m = MilestoneFor(currentLevel)) sdk::analytics::LogEvent(m->eventName, m->parameterName, currentLevel);
}

void AnalyticsManager::LogTutorialComplete() {
  sdk::analytics::LogEvent(sdk::analytics::kEventTutorialComplete);
}

void AnalyticsManager::Start() {
  // A later copy removes itself at creation; it must not start the service.
  if (Instance() != this || _link) return;
  sdk::host::EnsureSdkHost();
  _link = std::make_shared<Link>();
  _link->owner = this;
  sdk::CheckAndFixDependenciesAsync().OnCompleted([link = _link](const sdk::DependencyStatus& status) {
    if (status != sdk::DependencyStatus::Available) {
      ReportFailedCheck(std::string("Could not resolve all analytics dependencies: ") + sdk::ToString(status));
      return;
    }
    sdk::PlatformApp* app = sdk::PlatformApp::DefaultInstance();
    // Held through both stores, so OnDestroy waits for them and the manager cannot go away between
    // the null test and the writes.
    std::lock_guard lock(link->mutex);
    if (!link->owner) return;
    // Stored before the flag: a reader that sees hasInitialized true with acquire order also sees
    // the app.
    link->owner->app.store(app, std::memory_order_release);
    link->owner->hasInitialized.store(true, std::memory_order_release);
  });
}

void AnalyticsManager::OnDestroy() {
  if (!_link) return;
  std::lock_guard lock(_link->mutex);
  _link->owner = nullptr;
}

}  // namespace decant
