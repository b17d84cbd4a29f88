/*
 * Appends events as JSON lines to a file in the data folder, when one is set. Both LogEvent forms
 * build a parameter object and pass it to Write, which adds the time and the name and appends the
 * line under one mutex. The folder is looked up again for each event, so a changed folder takes
 * effect with the next one.
 */
#include "sdk/services/Analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "sdk/services/Dependencies.h"

namespace sdk::analytics {
namespace {

std::mutex& fileMutex() {
  static std::mutex m;
  return m;
}

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

void Write(const nlohmann::json& params, const std::string& name) {
  nlohmann::json line = {{"time", UtcNow()}, {"event", name}, {"params", params}};
  const auto path = EventsFile();
  if (path.empty()) return;  // no data folder: nowhere to keep what was sent
  // Held until the stream is closed, so events from several threads can't mix within a line.
  std::lock_guard lock(fileMutex());
  std::error_code ec;
  // An error here is dropped: if the folder is still missing, opening the file fails and is
  // reported below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::app);
  if (!out) {
    std::cerr << "analytics: cannot write " << path << std::endl;
    return;
  }
  out << line.dump() << '\n';
}

}  // namespace

std::filesystem::path EventsFile() {
  const std::string folder = DataFolder();
  if (folder.empty()) return {};
  return std::filesystem::path(folder) / "analytics_events.jsonl";
}

void LogEvent(const std::string& name) {
  Write(nlohmann::json::object(), name);
}

void LogEvent(const std::string& name, const std::string& parameterName, std::int64_t value) {
  // The one-pair list becomes an object: "level" and 7 give {"level":7}.
  Write(nlohmann::json{{parameterName, value}}, name);
}

}  // namespace sdk::analytics
