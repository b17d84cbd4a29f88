// Information and error log. Info goes to stdout, errors to stderr, unless a sink is set.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
 public:
  /// One information line.
  static void Info(std::string_view msg);
  /// One line on the error log.
  static void Error(std::string_view msg);

  /// Redirects every line to `sink` (tests capture lines this way); an empty function
  /// restores the default stdout/stderr output.
  using Sink = std::function<void(LogLevel, const std::string&)>;
  static void SetSink(Sink sink);
};

}  // namespace engine
