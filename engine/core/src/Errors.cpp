// Error reporting for guarded callbacks, and the log.
#include "engine/core/Errors.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/src/State.h"

namespace engine {

namespace {
// Sends log messages and reported exceptions to their receivers. Write passes a message to g_sink
// if one is set, otherwise to stderr for errors and stdout for the rest. ReportException logs
// first and then calls the exception hook, so the message is out even if the hook fails, and a
// failing hook is logged without being called again.
Log::Sink g_sink;

void Write(LogLevel level, std::string_view msg) {
  if (g_sink) {
    g_sink(level, std::string(msg));
    return;
  }
  std::FILE* out = level == LogLevel::Error ? stderr : stdout;
  std::fwrite(msg.data(), 1, msg.size(), out);
  std::fputc('\n', out);
  // Flushed per message, so the last lines are not lost in a buffer if the process dies.
  std::fflush(out);
}

void CallHook(std::string_view where, const std::exception& e) {
  auto& hook = detail::S().exceptionHook;
  if (!hook) return;
  const ExceptionHook copy = hook;  // the hook may replace itself
  try {
    copy(std::string(where), e);
  } catch (const std::exception& inner) {
    Write(LogLevel::Error, std::string("exception hook failed: ") + inner.what());
  } catch (...) {
    Write(LogLevel::Error, "exception hook failed");
  }
}
}  // namespace

void Log::Info(std::string_view msg) {
  Write(LogLevel::Info, msg);
}
void Log::Error(std::string_view msg) {
  Write(LogLevel::Error, msg);
}
void Log::SetSink(Sink sink) {
  g_sink = std::move(sink);
}

void SetExceptionHook(ExceptionHook hook) {
  detail::S().exceptionHook = std::move(hook);
}

void ReportException(std::string_view where, const std::exception& e) {
  Write(LogLevel::Error, std::string("Exception in ") + std::string(where) + ": " + e.what());
  CallHook(where, e);
}

void ReportUnknownException(std::string_view where) {
  const std::runtime_error e("unknown exception");
  ReportException(where, e);
}

void detail::ResetLog() {
  g_sink = nullptr;
}

}  // namespace engine
