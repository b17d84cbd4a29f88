#pragma once
// Crash-reporting stand-in. Once told to report uncaught exceptions as fatal, every
// exception handed to RecordUncaughtException and every fatal signal (segmentation
// fault, abort, bus error, floating-point and illegal-instruction traps) is written as
// a report file under crash_reports/ in the data folder: level, time, level in play,
// where, message and a stack trace.

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace sdk::crash {

/// Switches fatal reporting on or off (signal handlers are installed on the first "on").
/// Safe to call from any thread.
void SetReportUncaughtExceptionsAsFatal(bool enabled);
bool ReportsUncaughtExceptionsAsFatal();

/// The level number the player is on, written into reports (0: none). Any thread.
void SetLevelInPlay(int level);
int LevelInPlay();

/// Writes a non-fatal report for an exception the engine caught from a callback, when
/// reporting is on. Returns the report's path, or an empty path when nothing was written.
std::filesystem::path RecordUncaughtException(std::string_view where, const std::exception& error);
std::filesystem::path RecordUncaughtException(std::string_view where, std::string_view message);

/// Folder the reports are written to; empty (and nothing is written) while no data folder is set.
std::filesystem::path ReportsFolder();

/// Switches reporting off and restores the default signal actions (tests).
void ResetForTests();

}  // namespace sdk::crash
