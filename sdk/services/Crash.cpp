/*
 * Writes text reports for exceptions passed to RecordUncaughtException and for fatal signals
 * caught by OnFatalSignal. Switching reporting on copies the reports folder into a fixed buffer,
 * installs the handlers if that buffer is filled, and then sets the enabled flag, in that order.
 * Both paths share the flag, the level, the file-name counter and the time formatting. The
 * exception path uses strings and streams; the signal path keeps to fixed buffers and raw writes,
 * because the signal may have struck while the heap or a lock was in use.
 */
#include "sdk/services/Crash.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <execinfo.h>
#endif
#include <fcntl.h>
#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

#include "sdk/services/Dependencies.h"

namespace sdk::crash {
namespace {

std::atomic<bool> g_enabled{false};
std::atomic<int> g_level{0};
// Counts reports of both kinds, so two written by one process in the same second still get
// different names.
std::atomic<unsigned> g_sequence{0};
std::mutex g_installMutex;
bool g_handlersInstalled = false;

// Filled before the signal handlers can run, so the handler itself only reads it.
constexpr std::size_t kPathMax = 4096;
// ReportsFolder locks a mutex and allocates, which a signal handler must not do, hence this copy.
// An empty text means there is nowhere to write.
char g_signalFolder[kPathMax] = {};

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGABRT: return "SIGABRT (abort)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (floating-point exception)";
    case SIGILL: return "SIGILL (illegal instruction)";
    default: return "fatal signal";
  }
}

// ---- async-signal-safe helpers ----------------------------------------------------------

void PutStr(int fd, const char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0) {
    // A write may take fewer bytes than asked, so the loop moves on by what was taken; on an error
    // or zero the rest of the text is dropped.
    const ssize_t w = ::write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Writes `v` in decimal, zero-padded to `width` digits.
void PutNum(char* out, long long v, int width) {
  // Digits are collected lowest first and then reversed: 7 with width 2 is stored as '7', '0' and
  // comes out as "07". A minus sign is not counted in the width. `out` needs room for up to 24
  // characters: sign, 22 digits and terminator.
  char tmp[24];
  int n = 0;
  const bool neg = v < 0;
  unsigned long long u = neg ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
  do {
    tmp[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u > 0 && n < 22);
  while (n < width && n < 22) tmp[n++] = '0';
  int i = 0;
  if (neg) out[i++] = '-';
  while (n > 0) out[i++] = tmp[--n];
  out[i] = '\0';
}

void Append(char* buf, std::size_t cap, const char* s) {
  // `buf` must already be terminated, so a fresh buffer has to start with '\0'. Text that does not
  // fit is cut: with cap 8 and "abcde" in the buffer, appending "xyz" adds only "xy".
  const std::size_t len = std::strlen(buf);
  std::size_t i = 0;
  while (s[i] && len + i + 1 < cap) {
    buf[len + i] = s[i];
    ++i;
  }
  buf[len + i] = '\0';
}

void AppendNum(char* buf, std::size_t cap, long long v, int width = 0) {
  char n[32];
  PutNum(n, v, width);
  Append(buf, cap, n);
}

// Calendar date from a day count since 1970-01-01 (proleptic Gregorian), integer only.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  // Counts from 1 March of year 0, which puts the leap day at the end of a counted year. Day 0
  // becomes 719468: era 4, day 135080 of that era, year 369 in it, day 306 of that year, month
  // index 10. This gives 1 January, and the last line turns 1969 into 1970, as January and
  // February belong to the next calendar year.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

// "2026-12-22T20:31:05Z" and "20261222-203105" for a Unix time, without the C library's time functions.
void FormatTime(long long secs, char* iso, std::size_t isoCap, char* stamp, std::size_t stampCap) {
  long long days = secs / 86400;
  long long rem = secs % 86400;
  // Division truncates toward zero, so times before 1970 borrow a day: -1 gives day 0 and
  // remainder -1, corrected to day -1 and 86399, which is 1969-12-31T23:59:59Z.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  long long y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  const long long fields[] = {y, m, d, rem / 3600, rem % 3600 / 60, rem % 60};
  const int widths[] = {4, 2, 2, 2, 2, 2};
  // What goes before each field, and after the last one.
  const char* const isoSeparators[] = {"", "-", "-", "T", ":", ":", "Z"};
  const char* const stampSeparators[] = {"", "", "", "-", "", "", ""};
  iso[0] = '\0';
  stamp[0] = '\0';
  for (int i = 0; i < 6; ++i) {
    Append(iso, isoCap, isoSeparators[i]);
    AppendNum(iso, isoCap, fields[i], widths[i]);
    Append(stamp, stampCap, stampSeparators[i]);
    AppendNum(stamp, stampCap, fields[i], widths[i]);
  }
  Append(iso, isoCap, isoSeparators[6]);
  Append(stamp, stampCap, stampSeparators[6]);
}

long long NowSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec);
}

// Builds ".../crash-<stamp>-<pid>-<seq>.txt" into `path`.
void ReportPath(const char* folder, const char* stamp, char* path, std::size_t cap) {
  // Stamp 20261222-203105, process 4242 and counter 0 give "/crash-20261222-203105-4242-0.txt"
  // after the folder.
  path[0] = '\0';
  Append(path, cap, folder);
  Append(path, cap, "/crash-");
  Append(path, cap, stamp);
  Append(path, cap, "-");
  AppendNum(path, cap, static_cast<long long>(::getpid()));
  Append(path, cap, "-");
  AppendNum(path, cap, g_sequence.fetch_add(1));
  Append(path, cap, ".txt");
}

void OnFatalSignal(int sig) {
  if (g_enabled.load() && g_signalFolder[0]) {
    ::mkdir(g_signalFolder, 0700);
    char iso[40], stamp[40], path[kPathMax + 64];
    FormatTime(NowSeconds(), iso, sizeof iso, stamp, sizeof stamp);
    ReportPath(g_signalFolder, stamp, path, sizeof path);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      char num[32];
      PutStr(fd, "level: fatal\nkind: signal\ntime: ");
      PutStr(fd, iso);
      PutStr(fd, "\nlevel in play: ");
      PutNum(num, g_level.load(), 0);
      PutStr(fd, num);
      PutStr(fd, "\nwhere: signal handler\nmessage: ");
      PutStr(fd, SignalName(sig));
      PutStr(fd, "\nstack:\n");
#ifndef __EMSCRIPTEN__  // a browser raises no signals
      void* frames[64];
      const int n = ::backtrace(frames, 64);
      ::backtrace_symbols_fd(frames, n, fd);
#endif
      ::close(fd);
    }
  }
  // The handler was installed to run once: the default action (core dump, exit) follows.
  std::signal(sig, SIG_DFL);
  // Reached whether or not a report was written, so the process still ends by the signal that
  // struck it.
  std::raise(sig);
}

void RefreshSignalFolder() {
  // Fetched before g_installMutex is taken, so this lock and the one inside DataFolder are not
  // nested.
  const std::string folder = ReportsFolder().string();
  std::lock_guard lock(g_installMutex);
  if (folder.empty()) {
    g_signalFolder[0] = '\0';
  } else if (folder.size() < kPathMax) {
    std::memcpy(g_signalFolder, folder.c_str(), folder.size() + 1);
  }
}

void InstallSignalHandlers() {
  std::lock_guard lock(g_installMutex);
  if (g_handlersInstalled) return;
#ifndef __EMSCRIPTEN__
  // backtrace() loads its unwinder on first use; do it here, not inside a handler.
  void* warm[2];
  ::backtrace(warm, 2);
#endif
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  // SA_RESETHAND restores the default action on entry, so the same fault inside the handler ends
  // the process instead of recursing. SA_NODEFER leaves the signal unblocked, so the raise at the
  // handler's end acts at once.
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
  g_handlersInstalled = true;
}

std::string Demangle(const char* name) {
#ifdef __EMSCRIPTEN__
  // The page's reports name the type as the compiler does: the demangler would
  // add to every first download for a line nobody reads there.
  return name;
#endif
  int status = 0;
  // The demangler returns memory from malloc, hence std::free. A name it can't read is returned
  // unchanged.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// The calling stack, one indented frame a line.
std::string StackLines() {
  std::string lines;
#ifdef __EMSCRIPTEN__
  const int flags = EM_LOG_C_STACK | EM_LOG_DEMANGLE;
  // The first call has no buffer and returns the size needed; the second fills the text, and its
  // result trims it.
  std::string text(static_cast<std::size_t>(emscripten_get_callstack(flags, nullptr, 0)), '\0');
  text.resize(static_cast<std::size_t>(
      std::max(0, emscripten_get_callstack(flags, text.data(), static_cast<int>(text.size())))));
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start && text[start] != '\0') lines += "  " + text.substr(start, end - start) + '\n';
    start = end + 1;
  }
#else
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  // One block holds both the pointers and the texts, so a single free releases them. If it is
  // null, the report has no frames.
  std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, n), std::free);
  for (int i = 0; symbols && i < n; ++i) lines += std::string("  ") + symbols.get()[i] + '\n';
#endif
  return lines;
}

std::filesystem::path WriteReport(std::string_view where, std::string_view type, std::string_view message) {
  const auto folder = ReportsFolder();
  if (folder.empty()) return {};
  // A failure to create the folder surfaces as a failed open below, which returns an empty path.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  char iso[40], stamp[40];
  FormatTime(NowSeconds(), iso, sizeof iso, stamp, sizeof stamp);
  const std::string folderText = folder.string();
  // The 128 extra characters hold the file name. ReportPath writes a C string into the buffer, so
  // the text is then cut back to its terminator.
  std::string path(folderText.size() + 128, '\0');
  ReportPath(folderText.c_str(), stamp, path.data(), path.size());
  path.resize(std::strlen(path.c_str()));

  std::ofstream out(path, std::ios::trunc);
  if (!out) return {};
  // The engine caught it and the game played on: an error, not a crash.
  out << "level: non-fatal\nkind: exception\ntime: " << iso << "\nlevel in play: " << g_level.load()
      << "\nwhere: " << where << "\ntype: " << type << "\nmessage: " << message
      << "\nstack (where the error was caught):\n";
  out << StackLines();
  return path;
}

}  // namespace

void SetReportUncaughtExceptionsAsFatal(bool enabled) {
  if (enabled) {
    RefreshSignalFolder();
    // Without a folder to write to, the default signal actions stay as they are.
    if (g_signalFolder[0]) InstallSignalHandlers();
  }
  // Switching off leaves the handlers installed; they find the flag false, write nothing and go on
  // to the default action.
  g_enabled.store(enabled);
}

bool ReportsUncaughtExceptionsAsFatal() {
  return g_enabled.load();
}

void SetLevelInPlay(int level) {
  g_level.store(level);
}
int LevelInPlay() {
  return g_level.load();
}

std::filesystem::path ReportsFolder() {
  const std::string folder = DataFolder();
  if (folder.empty()) return {};
  return std::filesystem::path(folder) / "crash_reports";
}

std::filesystem::path RecordUncaughtException(std::string_view where, const std::exception& error) {
  if (!g_enabled.load()) return {};
  // typeid on a polymorphic reference gives the object's actual type, so a std::out_of_range is
  // reported as that and not as std::exception.
  return WriteReport(where, Demangle(typeid(error).name()), error.what());
}

std::filesystem::path RecordUncaughtException(std::string_view where, std::string_view message) {
  if (!g_enabled.load()) return {};
  return WriteReport(where, "unknown", message);
}

void ResetForTests() {
  // g_sequence is left running, so later reports of this process don't reuse a counter value.
  g_enabled.store(false);
  g_level.store(0);
  std::lock_guard lock(g_installMutex);
  if (g_handlersInstalled) {
    for (int sig : kSignals) std::signal(sig, SIG_DFL);
    g_handlersInstalled = false;
  }
  g_signalFolder[0] = '\0';
}

}  // namespace sdk::crash
