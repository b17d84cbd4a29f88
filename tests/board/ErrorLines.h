#pragma once
// Error lines the game logs while a test runs.

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace decant::testing {

// Collects the error lines logged while it lives; the log goes back to its
// default sink when it ends, also when an assertion leaves the test early.
class ErrorLines {
 public:
  ErrorLines() {
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
      if (level != engine::LogLevel::Error) return;
      lines_.push_back(line);
      text_ += line + "\n";
    });
  }
  ~ErrorLines() { engine::Log::SetSink({}); }
  ErrorLines(const ErrorLines&) = delete;
  ErrorLines& operator=(const ErrorLines&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // Every line, each ended by a newline.
  const std::string& text() const { return text_; }
  void Clear() {
    lines_.clear();
    text_.clear();
  }

 private:
  std::vector<std::string> lines_;
  std::string text_;
};

}  // namespace decant::testing
