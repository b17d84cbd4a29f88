/*
 * Connects crash reporting at start-up: the SDK host gets a way to ask for the current level, and
 * the setting for uncaught exceptions waits for the dependency check.
 */
#include "game/services/CrashReportManager.h"

#include <string>

#include "game/board/Board.h"
#include "game/services/ServicesLog.h"
#include "sdk/host/SdkHost.h"
#include "sdk/services/Crash.h"
#include "sdk/services/Dependencies.h"

namespace decant {

void CrashReportManager::Start() {
  sdk::host::EnsureSdkHost();
  // Captures nothing and looks the board up on each call, so it follows board changes; without a
  // board it reports 0.
  sdk::host::SetLevelProvider([] {
    const Board* board = Board::Instance;
    return board ? static_cast<int>(board->Level().no) : 0;
  });
  sdk::CheckAndFixDependenciesAsync().OnCompleted([](const sdk::DependencyStatus& status) {
    if (status != sdk::DependencyStatus::Available) {
      ReportFailedCheck(std::string("Could not resolve all crash reporting dependencies: ") + sdk::ToString(status));
      return;
    }
    sdk::PlatformApp::DefaultInstance();
    sdk::crash::SetReportUncaughtExceptionsAsFatal(true);
  });
}

}  // namespace decant
