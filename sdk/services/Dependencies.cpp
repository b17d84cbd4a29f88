/*
 * Keeps the check settings and the data folder behind one mutex, and runs delayed work on one
 * shared pool. CheckAndFixDependenciesAsync takes a snapshot of the settings, returns a Pending
 * and posts a task that completes it after the delay. Later changes to the settings therefore
 * don't affect a check already started.
 */
#include "sdk/services/Dependencies.h"

#include <cstdlib>
#include <iostream>

#include "sdk/core/CallbackThread.h"
#include "sdk/core/Numbers.h"

namespace sdk {
namespace {

struct State {
  std::mutex mutex;
  // Empty means not decided yet: the next CurrentDependencyCheck reads the environment and keeps
  // the result until it is replaced or reset.
  std::optional<DependencyCheckSettings> check;
  std::string dataFolder;
};

// Lives for the whole process, like the task pool below: a check that completes
// while the game shuts down still reads the data folder and the settings.
State& state() {
  static State* s = new State();
  return *s;
}

// Lives for the whole process: a check may complete while the game shuts down.
CallbackThread& pool() {
  static CallbackThread* t = new CallbackThread("services-tasks");
  return *t;
}

DependencyCheckSettings FromEnvironment() {
  const char* env = std::getenv("DECANT_SERVICES");
  if (!env || !*env) return {};
  try {
    return ParseDependencyCheck(env);
  } catch (const std::invalid_argument& e) {
    std::cerr << "services: ignoring DECANT_SERVICES: " << e.what() << std::endl;
    // The defaults returned here are stored by CurrentDependencyCheck, so the message is not
    // repeated on each check.
    return {};
  }
}

}  // namespace

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::ServiceMissing: return "ServiceMissing";
    case DependencyStatus::ServiceOutdated: return "ServiceOutdated";
    case DependencyStatus::ServiceDisabled: return "ServiceDisabled";
    case DependencyStatus::PermissionDenied: return "PermissionDenied";
    case DependencyStatus::UnknownError: return "UnknownError";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "UnknownError";
}

DependencyCheckSettings ParseDependencyCheck(std::string_view text) {
  std::string_view mode = text;
  DependencyCheckSettings s;
  // For "missing,delay=1.5" the mode is "missing" and the option "delay=1.5", whose text from
  // index 6 on is "1.5". Without a comma the delay stays at its default of 0.2 seconds.
  if (const auto comma = text.find(','); comma != std::string_view::npos) {
    mode = text.substr(0, comma);
    const std::string option(text.substr(comma + 1));
    if (option.rfind("delay=", 0) != 0) throw std::invalid_argument("unknown services option \"" + option + "\"");
    s.delaySeconds = ParseSeconds(std::string_view(option).substr(6), "delay");
  }
  if (mode == "available") s.status = DependencyStatus::Available;
  else if (mode == "missing") s.status = DependencyStatus::ServiceMissing;
  else if (mode == "outdated") s.status = DependencyStatus::ServiceOutdated;
  else if (mode == "disabled") s.status = DependencyStatus::ServiceDisabled;
  else if (mode == "denied") s.status = DependencyStatus::PermissionDenied;
  else if (mode == "error") s.status = DependencyStatus::UnknownError;
  else if (mode == "never") s.neverCompletes = true;
  else
    throw std::invalid_argument("unknown services check \"" + std::string(mode) +
                                "\" (available, missing, outdated, disabled, denied, error or never)");
  return s;
}

DependencyCheckSettings CurrentDependencyCheck() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.check) s.check = FromEnvironment();
  return *s.check;
}

void SetDependencyCheck(const DependencyCheckSettings& settings) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.check = settings;
}

Pending<DependencyStatus> CheckAndFixDependenciesAsync() {
  const DependencyCheckSettings settings = CurrentDependencyCheck();
  Pending<DependencyStatus> pending;
  // No task is posted, so the result stays pending and WaitForTaskPool has nothing to wait for.
  if (settings.neverCompletes) return pending;
  // The captured copy shares its state with the returned one, so completing it reaches the caller.
  pool().Post([pending, status = settings.status] { pending.Complete(status); }, settings.delaySeconds);
  return pending;
}

PlatformApp* PlatformApp::DefaultInstance() {
  static PlatformApp* app = new PlatformApp();
  return app;
}

void SetDataFolder(std::string folder) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.dataFolder = std::move(folder);
}

std::string DataFolder() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.dataFolder;
}

void PostToTaskPool(std::function<void()> task, double delaySeconds) {
  pool().Post(std::move(task), delaySeconds);
}

void WaitForTaskPool() {
  pool().WaitIdle();
}

void ResetServicesForTests() {
  // The pool is settled before the lock is taken: a running task may call DataFolder, which needs
  // the same mutex, and waiting for it while holding that mutex would deadlock.
  pool().DropPending();
  pool().WaitIdle();
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.check.reset();
  s.dataFolder.clear();
}

}  // namespace sdk
