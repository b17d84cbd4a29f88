#include "game/services/CrashReportManager.h"

#include <string>

#include "game/services/ServicesLog.h"
#include "game/board/LadderScriptController.h"
#include "sdk/host/SdkHost.h"
#include "sdk/services/Crash.h"
#include "sdk/services/Dependencies.h"

namespace decant {

void CrashReportManager::Start() {
    sdk::host::EnsureSdkHost();
    sdk::host::SetLevelProvider([] {
        const LadderScriptController* board = LadderScriptController::Instance;
        return board ? static_cast<int>(board->Ladder().no) : 0;
    });
    sdk::CheckAndFixDependenciesAsync().OnCompleted([](const sdk::DependencyStatus& status) {
        if (status != sdk::DependencyStatus::Available) {
            ReportFailedCheck(std::string("Could not resolve all crash reporting dependencies: ") +
                              sdk::ToString(status));
            return;
        }
        sdk::PlatformApp::DefaultInstance();
        sdk::crash::SetReportUncaughtExceptionsAsFatal(true);
    });
}

}  // namespace decant
