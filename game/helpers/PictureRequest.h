#pragma once
// A web request that fetches a picture from a location (file://, http://,
// https://) on a worker thread; the picture is decoded when it is taken. The main thread polls
// isDone() once per frame; the request is disposed (the transfer stopped and
// the worker joined) by Dispose() or the destructor, whichever comes first.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/media/Image.h"

namespace decant {

class PictureRequest {
 public:
  /// Starts fetching at once.
  explicit PictureRequest(std::string location);
  ~PictureRequest();
  PictureRequest(const PictureRequest&) = delete;
  PictureRequest& operator=(const PictureRequest&) = delete;

  /// True once the transfer and decoding have finished (or failed).
  bool isDone() const;
  /// After isDone(): empty when the transfer worked, else what went wrong.
  const std::string& error() const;
  /// After isDone() without error: the body decoded as a picture, once;
  /// none when it is not a picture (or was taken already).
  std::optional<engine::Image> TakeImage();

  /// Stops the transfer if it still runs and waits for the worker to end.
  /// Safe to call more than once.
  void Dispose();

  /// Requests constructed and not yet disposed, in this process.
  static int liveCount();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
  bool disposed_ = false;
};

}  // namespace decant
