/*
 * Fetches one picture with libcurl on a thread of its own and leaves the decoding to the caller's
 * thread. The constructor fills a Shared block and starts the worker, which drives a multi handle
 * until the transfer ends or the cancel flag is seen. The worker writes body and error first and
 * raises `done` last, so the main thread reads them only once isDone() is true. Dispose() sets the
 * flag, wakes the worker's wait and joins it.
 */
#include "game/helpers/PictureRequest.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace decant {

namespace {

std::atomic<int> gLive{0};

// Pictures are small; anything bigger than this is refused rather than held.
constexpr curl_off_t kMaxBodyBytes = 64L * 1024 * 1024;

// libcurl's global setup has to come before the first handle; call_once keeps it to one run even
// if requests are constructed on several threads.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Owned jointly by the request and the worker's lambda, so the multi handle is cleaned up only
// after both have let go.
struct PictureRequest::Shared {
  std::string location;
  CURLM* multi = nullptr;
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  // Written by the worker before `done` is set, read by the main thread after.
  std::string error;
  std::vector<unsigned char> body;

  ~Shared() {
    if (multi) curl_multi_cleanup(multi);
  }

  // libcurl hands over the body chunk by chunk. Returning fewer bytes than it offered fails the
  // transfer, which is how an oversized body ends even when its size was not announced.
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Shared*>(user);
    const size_t n = size * count;
    if (static_cast<curl_off_t>(self->body.size() + n) > kMaxBodyBytes) return 0;  // aborts
    self->body.insert(self->body.end(), data, data + n);
    return n;
  }

  void Run() {
    CURL* easy = curl_easy_init();
    if (!easy) {
      Finish("cannot create a web request");
      return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, location.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "file,http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);  // HTTP 4xx/5xx is an error
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, kMaxBodyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Shared::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, message);

    curl_multi_add_handle(multi, easy);
    CURLcode result = CURLE_OK;
    bool finished = false;
    while (!finished && !cancel.load()) {
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) {
          result = msg->data.result;
          finished = true;
        }
      }
      // Sleeps for at most 200 ms, less when there is traffic or Dispose() calls
      // curl_multi_wakeup; the loop then looks at `cancel` again.
      if (!finished && running > 0) curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);

    // A cancel that arrives after the transfer finished is ignored, and the real result stands.
    if (cancel.load() && !finished) {
      Finish("the request was disposed");
      return;
    }
    if (result != CURLE_OK) {
      Finish(message[0] ? std::string(message) : std::string(curl_easy_strerror(result)));
      return;
    }
    Finish("");
  }

  // `error` must be set before the release store, which pairs with the acquire load in isDone().
  void Finish(std::string err) {
    error = std::move(err);
    done.store(true, std::memory_order_release);
  }
};

PictureRequest::PictureRequest(std::string location) : shared_(std::make_shared<Shared>()) {
  GlobalInitOnce();
  shared_->location = std::move(location);
  shared_->multi = curl_multi_init();
  if (shared_->multi) {
    worker_ = std::thread([s = shared_] { s->Run(); });
  } else {
    shared_->Finish("cannot create a web request");
  }
  ++gLive;  // counted once nothing can throw any more
}

PictureRequest::~PictureRequest() {
  Dispose();
}

bool PictureRequest::isDone() const {
  return shared_->done.load(std::memory_order_acquire);
}

const std::string& PictureRequest::error() const {
  static const std::string kPending = "the request has not finished";
  return isDone() ? shared_->error : kPending;
}

std::optional<engine::Image> PictureRequest::TakeImage() {
  if (!isDone() || !shared_->error.empty() || shared_->body.empty()) return std::nullopt;
  // Decoded here, on the caller's thread: the image library keeps per-thread
  // error state that a plain worker thread would leave behind.
  const std::vector<unsigned char> body = std::exchange(shared_->body, {});
  try {
    return engine::DecodeImage(body.data(), body.size());
  } catch (const std::exception&) {
    return std::nullopt;  // fetched, but not a picture: no texture, and no error either
  }
}

void PictureRequest::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // The flag goes up before the wakeup, so the woken worker finds it set.
  shared_->cancel.store(true);
  if (shared_->multi) curl_multi_wakeup(shared_->multi);
  if (worker_.joinable()) worker_.join();
  --gLive;
}

int PictureRequest::liveCount() {
  return gLive.load();
}

}  // namespace decant
