#include "game/hint/HintSearch.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <stdexcept>
#include <thread>

#include "game/board/Board.h"
#include "game/board/LiquidLayer.h"
#include "game/board/Tube.h"

namespace decant {

solver::Level ReadBoardContents(const Board& board) {
  solver::Level level;
  for (const Tube* tube : board.Tubes()) {
    std::vector<std::int32_t> column;
    for (const LiquidLayer* segment : tube->Layers()) {
      const int layers = static_cast<int>(std::lround(segment->Value()));
      column.insert(column.end(), static_cast<std::size_t>(std::max(layers, 0)), segment->ColorId());
    }
    level.tubes.push_back(std::move(column));
  }
  return level;
}

bool NoPourPossible(const solver::Level& level) {
  const int n = static_cast<int>(level.tubes.size());
  for (int from = 0; from < n; ++from)
    for (int to = 0; to < n; ++to)
      if (from != to && solver::PourAmount(level, from, to) > 0) return false;
  return true;
}

solver::Options HintSearchOptions() {
  solver::Options options;
  options.nodeLimit = 400'000;
  options.fallbackNodeLimit = 400'000;
  options.timeBudget = std::chrono::milliseconds(3000);
  return options;
}

HintAnswer AnalysePosition(const solver::Level& level, const solver::Options& options) {
  HintAnswer answer;
  if (solver::IsWon(level)) {
    answer.verdict = HintVerdict::Won;
    return answer;
  }
  if (NoPourPossible(level)) {
    answer.verdict = HintVerdict::Lost;
    return answer;
  }
  solver::Result result;
  try {
    result = solver::Solve(level, options);
  } catch (const std::exception&) {
    return answer;  // a board the solver does not take: no hint, no verdict
  }
  if (result.solved && !result.moves.empty()) {
    answer.verdict = HintVerdict::Move;
    answer.move = result.moves.front();
    answer.optimal = result.optimal;
    answer.movesLeft = static_cast<int>(result.moves.size());
  } else if (result.unsolvable) {
    answer.verdict = HintVerdict::Lost;
  }
  return answer;
}

// One worker per search, fed the latest question only: a player pouring quickly
// never leaves a queue of stale searches behind.
struct HintSearch::Job {
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<std::pair<solver::Level, solver::Options>> question;
  std::uint64_t asked = 0;     // number of the latest question
  std::uint64_t answered = 0;  // number of the question `answer` belongs to
  std::optional<HintAnswer> answer;
  bool taken = false;
  bool stop = false;

  void Run() {
    std::unique_lock lock(mutex);
    while (true) {
      wake.wait(lock, [this] { return stop || question.has_value(); });
      if (stop) return;
      auto [level, options] = std::move(*question);
      question.reset();
      const std::uint64_t number = asked;
      lock.unlock();
      HintAnswer result = AnalysePosition(level, options);
      lock.lock();
      if (number == asked) {  // a newer question drops this answer
        answer = result;
        answered = number;
        taken = false;
      }
    }
  }
};

HintSearch::~HintSearch() {
  if (!_job) return;
  {
    std::lock_guard lock(_job->mutex);
    _job->stop = true;
  }
  _job->wake.notify_all();
  // A search under way ends by itself (it is bounded); the worker holds its own share.
}

void HintSearch::Start(const solver::Level& level, const solver::Options& options) {
  _question = level;
  if (!_job) {
    _job = std::make_shared<Job>();
    std::thread([job = _job] { job->Run(); }).detach();
  }
  {
    std::lock_guard lock(_job->mutex);
    _job->question.emplace(level, options);
    ++_job->asked;
    _job->answer.reset();
  }
  _job->wake.notify_one();
}

std::optional<HintAnswer> HintSearch::Poll() {
  if (!_job) return std::nullopt;
  std::lock_guard lock(_job->mutex);
  if (!_job->answer || _job->taken || _job->answered != _job->asked) return std::nullopt;
  _job->taken = true;
  return _job->answer;
}

bool HintSearch::Busy() const {
  if (!_job) return false;
  std::lock_guard lock(_job->mutex);
  return _job->answered != _job->asked;
}

}  // namespace decant
