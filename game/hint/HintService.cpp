#include "game/hint/HintService.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace decant {

struct HintService::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<std::pair<BoardState, solver::Options>> question;  // waiting to be searched
  std::uint64_t asked = 0;                                         // number of the latest question
  std::optional<HintReply> reply;                                  // for question `asked`, not yet taken
  bool quit = false;
  bool holdReplies = false;
  // Raised to stop the search under way; the worker lowers it before each search.
  std::atomic<bool> stop{false};
  std::uint64_t started = 0;
  std::uint64_t stopped = 0;
  std::uint64_t searching = 0;  // number of the question under search, 0 for none
  std::thread thread;
  SolutionPath path;  // the worker's own: the last shortest solution it found
  // Running in slices: the search under way, its board, and whether it ended.
  bool slices = false;
  std::unique_ptr<PositionAnalysis> analysis;
  BoardState analysed;
  bool analysisEnded = false;

  // A slice of the search in hand; its answer once it ended and is not held.
  void Slice() {
    if (!analysis) return;
    if (!analysisEnded) analysisEnded = analysis->Step(std::chrono::steady_clock::now() + HintSliceLength());
    if (!analysisEnded || holdReplies) return;
    if (!analysis->shortest().empty()) path.Remember(analysed, analysis->shortest());
    reply = HintReply{std::move(analysed), analysis->answer()};
    analysis.reset();
  }

  // Drops the search in hand (running in slices), counting it as stopped.
  void DropAnalysis() {
    if (analysis) ++stopped;
    analysis.reset();
  }

  void Run() {
    ++s_liveWorkers;
    std::unique_lock lock(mutex);
    while (true) {
      wake.wait(lock, [this] { return quit || question.has_value(); });
      if (quit) break;
      auto [position, options] = std::move(*question);
      question.reset();
      const std::uint64_t number = asked;
      stop.store(false);
      options.stop = &stop;
      ++started;
      searching = number;
      lock.unlock();
      HintAnswer answer = AnalyseAlong(path, position, options);
      lock.lock();
      wake.wait(lock, [&] { return !holdReplies || quit || number != asked; });
      searching = 0;
      if (number == asked) {
        reply = HintReply{std::move(position), answer};
      } else {
        ++stopped;  // a newer question or a cancel came meanwhile
      }
    }
    --s_liveWorkers;
  }
};

HintService& HintService::Session() {
  static HintService service;
  return service;
}

HintService::HintService(Running running) : _worker(std::make_unique<Worker>()) {
  _worker->slices = running == Running::InSlices;
}

HintService::~HintService() {
  {
    std::lock_guard lock(_worker->mutex);
    _worker->quit = true;
    _worker->stop.store(true);
  }
  _worker->wake.notify_all();
  if (_worker->thread.joinable()) _worker->thread.join();
}

std::uint64_t HintService::Ask(const BoardState& position, const solver::Options& options) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(_worker->mutex);
    if (_worker->slices) {
      _worker->DropAnalysis();
      ++_worker->asked;
      ++_worker->started;
      _worker->reply.reset();
      if (std::optional<HintAnswer> known = _worker->path.Find(position)) {
        _worker->reply = HintReply{position, *known};  // on the last shortest solution: no search
        return _worker->asked;
      }
      _worker->analysis = std::make_unique<PositionAnalysis>(position, options);
      _worker->analysed = position;
      _worker->analysisEnded = false;
      return _worker->asked;
    }
    if (!_worker->thread.joinable()) _worker->thread = std::thread([w = _worker.get()] { w->Run(); });
    _worker->question.emplace(position, options);
    ++_worker->asked;
    _worker->reply.reset();
    _worker->stop.store(true);  // the search under way, if any, is for an older question
    number = _worker->asked;
  }
  _worker->wake.notify_all();
  return number;
}

void HintService::Cancel(std::uint64_t question) {
  {
    std::lock_guard lock(_worker->mutex);
    if (question != _worker->asked) return;
    _worker->DropAnalysis();
    _worker->question.reset();
    ++_worker->asked;
    _worker->reply.reset();
    _worker->stop.store(true);
  }
  _worker->wake.notify_all();
}

std::optional<HintReply> HintService::Poll() {
  std::lock_guard lock(_worker->mutex);
  _worker->Slice();
  std::optional<HintReply> out = std::move(_worker->reply);
  _worker->reply.reset();
  return out;
}

bool HintService::Busy() const {
  std::lock_guard lock(_worker->mutex);
  if (_worker->analysis) return true;
  return _worker->question.has_value() || (_worker->searching != 0 && _worker->searching == _worker->asked);
}

void HintService::HoldRepliesForTests(bool hold) {
  {
    std::lock_guard lock(_worker->mutex);
    _worker->holdReplies = hold;
  }
  _worker->wake.notify_all();
}

std::uint64_t HintService::SearchesStarted() const {
  std::lock_guard lock(_worker->mutex);
  return _worker->started;
}

std::uint64_t HintService::SearchesStopped() const {
  std::lock_guard lock(_worker->mutex);
  return _worker->stopped;
}

}  // namespace decant
