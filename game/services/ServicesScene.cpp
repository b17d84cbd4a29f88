/*
 * Creates one named game object per service and attaches its manager component, with the crash
 * manager in a separate function so that a scene can leave it out.
 */
#include "game/services/ServicesScene.h"

#include "engine/core/GameObject.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/CrashReportManager.h"

namespace decant {

void AddServiceObjects() {
  engine::CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
  engine::CreateGameObject("AdManager")->AddComponent<AdManager>();
}

void AddCrashReportObject() {
  engine::CreateGameObject("CrashReportManager")->AddComponent<CrashReportManager>();
}

}  // namespace decant
