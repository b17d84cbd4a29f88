#pragma once
// Reports a few progress milestones to the analytics service once its dependency
// check has passed. Single instance: the first one created stays for the whole run.

#include <atomic>
#include <optional>

#include "game/common/Singleton.h"
#include "sdk/services/Dependencies.h"

namespace decant {

class AnalyticsManager : public Singleton<AnalyticsManager> {
 public:
  /// The analytics platform's default application instance, once the check has passed.
  std::atomic<sdk::PlatformApp*> app{nullptr};
  /// True once the service is ready; written by the check's completion on a worker thread.
  std::atomic<bool> hasInitialized{false};

  /// Logs the milestone event for `currentLevel` finished levels, if there is one and the
  /// registered manager is ready; otherwise does nothing.
  static void LogInterstitialShown(int currentLevel);
  /// Logs the analytics service's predefined tutorial-complete event.
  static void LogTutorialComplete();

  struct Milestone {
    const char* eventName;
    const char* parameterName;
  };
  /// The milestone logged for n finished levels, or none.
  static std::optional<Milestone> MilestoneFor(int n);

  void Start() override;
  void OnDestroy() override;

 private:
  struct Link;
  std::shared_ptr<Link> _link;
};

}  // namespace decant
