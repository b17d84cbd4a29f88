#pragma once
// An awaitable result holder for icon work: a routine that does
// `co_await task;` stays suspended until one of the Finish calls, and is
// resumed by the engine in the routine step of the frame that sees it set.

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Routine.h"
#include "engine/media/Sprite.h"

namespace decant {

class IconLoadTask {
 public:
  /// The wait test: true while the work is still running.
  bool keepWaiting() const { return !finished_; }

  bool Finished() const { return finished_; }
  const std::optional<std::string>& Error() const { return error_; }
  /// The picture on success; an empty handle otherwise.
  const engine::Texture& Texture() const { return texture_; }
  const std::optional<std::string>& Path() const { return path_; }

  /// Success: stores the picture and its file path, then marks the task finished.
  void Finish(engine::Texture texture, std::string path) {
    texture_ = std::move(texture);
    path_ = std::move(path);
    finished_ = true;
  }
  /// Failure: stores the error text, then marks the task finished.
  void Finish(std::string error) {
    error_ = std::move(error);
    finished_ = true;
  }

  /// Lets a routine wait on the task. The task must outlive the wait.
  engine::WaitUntil operator co_await() const {
    return engine::WaitUntil{[this] { return !keepWaiting(); }};
  }

 private:
  bool finished_ = false;
  std::optional<std::string> error_;
  engine::Texture texture_;
  std::optional<std::string> path_;
};

}  // namespace decant
