#pragma once
// Puts the service objects into the scene being built. Every scene may carry them:
// the ad manager and the analytics manager keep their first copy for the whole run and
// later copies remove themselves; the crash manager belongs to the start-up scene.

namespace decant {

/// The analytics manager, then the ad manager (analytics first, so it can be ready
/// before the ad manager's first second ends).
void AddServiceObjects();
/// The crash manager (start-up scene only).
void AddCrashReportObject();

}  // namespace decant
