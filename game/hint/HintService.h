#pragma once
// The one hint service of a game session: asks the solver about a board on a
// worker thread of its own, so that no frame waits for a search. There is one
// worker whatever the player does; a new question stops the search for the
// one before, and every answer carries the board it answers, so the caller
// shows it only on that board. Where the program has one thread (a browser
// page), the search runs instead in slices of a couple of milliseconds, one
// each time the caller polls (once a frame).

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "game/hint/HintSearch.h"
#include "game/model/BoardState.h"

namespace decant {

// An answer and the board it is about.
struct HintReply {
  BoardState position;
  HintAnswer answer;
};

class HintService {
 public:
  // The session's service, made on first use; its worker ends with the program.
  static HintService& Session();

  enum class Running { OnWorker, InSlices };
  // A page has one thread: it searches in slices.
#ifdef __EMSCRIPTEN__
  static constexpr Running kDefaultRunning = Running::InSlices;
#else
  static constexpr Running kDefaultRunning = Running::OnWorker;
#endif

  explicit HintService(Running running = kDefaultRunning);
  HintService(const HintService&) = delete;
  HintService& operator=(const HintService&) = delete;
  // Stops the search under way and waits for the worker to end.
  ~HintService();

  // Asks about `position`: the question before is dropped and its search
  // stopped. Returns the question's number.
  std::uint64_t Ask(const BoardState& position, const solver::Options& options = HintSearchOptions());
  // Drops question `question` (its board is gone) when it is still the one in
  // hand: the search stops, no answer comes. A later question is left alone.
  void Cancel(std::uint64_t question);
  // The answer to the latest question once it is ready (once), else nothing.
  // Running in slices, it first searches on for one slice.
  std::optional<HintReply> Poll();
  // A question is asked and not yet answered.
  bool Busy() const;

  // While held, a finished search keeps its answer back (tests use it to have
  // an answer come late, after the board has moved on).
  void HoldRepliesForTests(bool hold);

  // Worker threads of all hint services alive now.
  static int LiveWorkers() {
    return s_liveWorkers.load();
  }
  // Searches this service started, and of those the ones stopped before their end.
  std::uint64_t SearchesStarted() const;
  std::uint64_t SearchesStopped() const;

 private:
  struct Worker;
  std::unique_ptr<Worker> _worker;
  static inline std::atomic<int> s_liveWorkers{0};
};

}  // namespace decant
