// Error types and the guard every engine callback runs under.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// Raised when an operation is not allowed in the object's current state
/// (showing a panel that is already showing, lifting a lifted tube, ...).
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// Called for every exception the engine catches from a callback: `where` names the
/// callback ("Update", "Start", "routine", "Invoke", ...), the second argument is the error.
using ExceptionHook = std::function<void(const std::string& where, const std::exception&)>;

/// Installs the hook (an empty function removes it). The crash reporter plugs in here.
void SetExceptionHook(ExceptionHook hook);

/// Logs an escaped exception on the error log and passes it to the hook.
/// Only the engine's guards call this; game code lets errors propagate.
void ReportException(std::string_view where, const std::exception& e);
/// Same, for a thrown value that is not a std::exception.
void ReportUnknownException(std::string_view where);

/// Runs `fn()`; if it throws, the exception is reported (error log + hook) and swallowed,
/// so the frame goes on with the next callback. Returns true when `fn` returned normally.
/// Every callback the engine runs (Awake, OnEnable, Start, Update, routine steps, delayed
/// calls, per-frame waits, button handlers) goes through this.
template <class F>
bool InvokeGuarded(std::string_view where, F&& fn) {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::exception& e) {
    ReportException(where, e);
  } catch (...) {
    ReportUnknownException(where);
  }
  return false;
}

}  // namespace engine
