/*
 * Turns a board into a solver level, judges it, and runs that judgement on a worker thread. Start
 * gives the worker its own copies and a shared job; Poll and Busy look into that job under its
 * mutex, so the caller never waits for the search itself. A new Start replaces the job, and a late
 * answer from the old worker lands in the abandoned one.
 */
#include "game/ui/HintSearch.h"

#include <algorithm>
#include <cmath>
#include <mutex>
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
      // Amounts are rounded to whole layers: 2.98 gives three entries of the colour, and zero or
      // less gives none. A tube without layers still adds an empty column, so level indices match
      // board indices.
      const int layers = static_cast<int>(std::lround(segment->Value()));
      column.insert(column.end(), static_cast<std::size_t>(std::max(layers, 0)), segment->ColorId());
    }
    level.tubes.push_back(std::move(column));
  }
  return level;
}

// Tries both directions of each pair. With fewer than two tubes there is no pair, so the result is
// true.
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

// The cheap tests come first and spare the solver finished and dead boards. A search that neither
// solves the level nor proves it unsolvable leaves the verdict at its default.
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
  // An exception leaving a thread's function would end the program, so it has to be caught here.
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

struct HintSearch::Job {
  std::mutex mutex;
  std::optional<HintAnswer> answer;
  // Lets Poll hand the answer out once while Busy still sees it as present.
  bool taken = false;
  std::thread thread;
};

// Destroying a std::thread that is still joinable ends the program, hence the detach.
HintSearch::~HintSearch() {
  // The worker holds its own share of the job; it is left to end by itself.
  if (_job && _job->thread.joinable()) _job->thread.detach();
}

void HintSearch::Start(const solver::Level& level, const solver::Options& options) {
  if (_job && _job->thread.joinable()) _job->thread.detach();
  _question = level;
  auto job = std::make_shared<Job>();
  _job = job;
  job->thread = std::thread([job, level, options] {
    HintAnswer answer = AnalysePosition(level, options);
    // Locked only to store the result; holding the mutex during the search would block Poll and
    // Busy.
    std::lock_guard lock(job->mutex);
    job->answer = answer;
  });
}

std::optional<HintAnswer> HintSearch::Poll() {
  if (!_job) return std::nullopt;
  std::lock_guard lock(_job->mutex);
  if (!_job->answer || _job->taken) return std::nullopt;
  _job->taken = true;
  return _job->answer;
}

bool HintSearch::Busy() const {
  if (!_job) return false;
  std::lock_guard lock(_job->mutex);
  return !_job->answer;
}

}  // namespace decant
