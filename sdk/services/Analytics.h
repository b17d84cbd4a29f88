#pragma once
// Analytics stand-in: events are appended as JSON lines to analytics_events.jsonl in
// the data folder (see sdk::SetDataFolder), one line per event, so a person can read
// what would have been sent. Without a data folder nothing is written.

#include <cstdint>
#include <filesystem>
#include <string>

namespace sdk::analytics {

/// Name of the predefined event for a finished tutorial.
inline constexpr const char* kEventTutorialComplete = "tutorial_complete";

void LogEvent(const std::string& name);
void LogEvent(const std::string& name, const std::string& parameterName, std::int64_t value);

/// The file events are written to; empty (and nothing is written) while no data folder is set.
std::filesystem::path EventsFile();

}  // namespace sdk::analytics
