#include "game/services/ServicesScene.h"

#include "engine/core/GameObject.h"
#include "game/services/AdsScriptManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/CrashReportManager.h"

namespace decant {

void AddServiceObjects() {
    engine::CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
    engine::CreateGameObject("AdsScriptManager")->AddComponent<AdsScriptManager>();
}

void AddCrashReportObject() { engine::CreateGameObject("CrashReportManager")->AddComponent<CrashReportManager>(); }

}  // namespace decant
