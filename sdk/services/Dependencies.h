#pragma once
// The dependency check shared by the analytics and crash-reporting stand-ins, the
// default application instance, and the data folder their files go to.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

enum class DependencyStatus {
  Available,
  ServiceMissing,
  ServiceOutdated,
  ServiceDisabled,
  PermissionDenied,
  UnknownError,
};

/// The status's name, as shown in log lines ("Available", "ServiceMissing", ...).
const char* ToString(DependencyStatus status);

/// A result that arrives later. OnCompleted handlers run on the worker thread that
/// completes it (or on that pool at once, when added after completion).
template <class T>
class Pending {
 public:
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<T> value;
    std::vector<std::function<void(const T&)>> handlers;
  };

  Pending() : _shared(std::make_shared<Shared>()) {}

  bool IsCompleted() const {
    std::lock_guard lock(_shared->mutex);
    return _shared->value.has_value();
  }
  /// The result; raises std::logic_error while still pending.
  T Result() const {
    std::lock_guard lock(_shared->mutex);
    if (!_shared->value) throw std::logic_error("result still pending");
    return *_shared->value;
  }
  /// Waits up to `seconds` for the result; true when it is there.
  bool WaitFor(double seconds) const;
  void OnCompleted(std::function<void(const T&)> handler) const;

  /// Completes it (worker side).
  void Complete(T value) const;

 private:
  std::shared_ptr<Shared> _shared;
};

struct DependencyCheckSettings {
  DependencyStatus status = DependencyStatus::Available;
  double delaySeconds = 0.2;
  bool neverCompletes = false;
};

/// Reads "available", "missing", "outdated", "disabled", "denied", "error" or "never",
/// optionally followed by ",delay=S". Raises std::invalid_argument.
DependencyCheckSettings ParseDependencyCheck(std::string_view text);
/// The settings in force; until set they come from the environment variable
/// DECANT_SERVICES (all available when unset or unreadable).
DependencyCheckSettings CurrentDependencyCheck();
void SetDependencyCheck(const DependencyCheckSettings& settings);

/// Checks (and on a device would try to fix) what the services need. Returns at once;
/// the result comes from a worker thread of the services task pool.
Pending<DependencyStatus> CheckAndFixDependenciesAsync();

/// The default application instance the services attach to.
class PlatformApp {
 public:
  static PlatformApp* DefaultInstance();
  const std::string& name() const { return _name; }

 private:
  PlatformApp() = default;
  std::string _name = "[DEFAULT]";
};

/// Folder the analytics and crash files are written to. Empty until set, in which
/// case the files go to the current folder.
void SetDataFolder(std::string folder);
std::string DataFolder();

/// Runs `task` on the services task pool (the thread the checks complete on).
void PostToTaskPool(std::function<void()> task, double delaySeconds = 0.0);
/// Blocks until the services task pool is idle (a check that never completes is not waited for).
void WaitForTaskPool();

/// Forgets the settings, the data folder and pending pool work (tests).
void ResetServicesForTests();

// ---- Pending<T> ---------------------------------------------------------------------------

template <class T>
bool Pending<T>::WaitFor(double seconds) const {
  std::unique_lock lock(_shared->mutex);
  return _shared->done.wait_for(lock, std::chrono::duration<double>(seconds),
                                [this] { return _shared->value.has_value(); });
}

template <class T>
void Pending<T>::OnCompleted(std::function<void(const T&)> handler) const {
  if (!handler) return;
  std::optional<T> ready;
  {
    std::lock_guard lock(_shared->mutex);
    if (_shared->value) ready = _shared->value;
    else _shared->handlers.push_back(std::move(handler));
  }
  if (ready) PostToTaskPool([handler = std::move(handler), value = *ready] { handler(value); });
}

template <class T>
void Pending<T>::Complete(T value) const {
  std::vector<std::function<void(const T&)>> handlers;
  {
    std::lock_guard lock(_shared->mutex);
    if (_shared->value) return;
    _shared->value = value;
    handlers.swap(_shared->handlers);
  }
  _shared->done.notify_all();
  for (auto& h : handlers) h(value);
}

}  // namespace sdk
