#pragma once
// One background thread that runs posted tasks in order of their due time (tasks
// due at the same moment run in the order they were posted). The SDK stand-ins
// raise their events from such threads, the way device SDKs do. Where the
// program has one thread (a browser page), the same queue is delivered from
// the frame loop instead: DeliverDue runs what is due, once a frame.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace sdk {

class CallbackThread {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Delivery { OwnThread, FrameLoop };
#ifdef __EMSCRIPTEN__
  static constexpr Delivery kDefaultDelivery = Delivery::FrameLoop;
#else
  static constexpr Delivery kDefaultDelivery = Delivery::OwnThread;
#endif

  explicit CallbackThread(std::string name, Delivery delivery = kDefaultDelivery);
  ~CallbackThread();
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;

  /// Runs `task` on this thread once `delaySeconds` have passed (0: as soon as possible):
  /// seconds of real time, or of the game's clock while that is in use. A delay longer
  /// than kLongestDelaySeconds (a day) waits that long, with a warning line.
  void Post(std::function<void()> task, double delaySeconds = 0.0);

  /// Delays of every callback thread count on the game's clock instead of real time
  /// (a headless run, whose game time runs far ahead of real time), so the stand-ins
  /// answer when they would in a player's session. The main thread then calls
  /// AdvanceGameClock once a frame.
  static void UseGameClock(bool on);
  static bool UsesGameClock();
  /// The game's clock reads `now` seconds: every task due by then is handed to its
  /// thread, and the call returns once they have run.
  static void AdvanceGameClock(double now);

  /// Blocks until no task is waiting or running, delayed ones included (except those
  /// waiting for the game's clock).
  /// Tasks posted by running tasks are waited for too. Delivered from the frame
  /// loop, it runs them all at once, in order, without waiting for their time.
  void WaitIdle();

  /// Blocks until every task due by the time of the call has run (later ones are not
  /// waited for). Delivered from the frame loop, it runs them on the caller.
  void WaitDue();

  /// Runs, on the caller, the tasks due by now of every callback thread delivered
  /// from the frame loop (the frame loop calls it once a frame).
  static void DeliverDue();

  /// Drops every task that has not started yet.
  void DropPending();

  /// True when called from this thread (or, delivered from the frame loop, from one of its tasks).
  bool IsCurrent() const;

  const std::string& name() const {
    return _name;
  }

 private:
  void Run();
  /// Runs the first task of the queue (the lock held on entry and on return),
  /// keeping what it throws from its caller.
  void RunFirst(std::unique_lock<std::mutex>& lock);
  /// Frame-loop delivery: runs the tasks due by `until`, in order, on the caller.
  void RunQueued(Clock::time_point until);
  /// Moves the game-clock tasks due by `now` to the real-time queue; true when any moved.
  bool ReleaseDue(double now);

  std::string _name;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> _tasks;
  std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> _gameTasks;  // due on the game's clock
  std::uint64_t _nextSeq = 0;
  bool _running = false;
  bool _stop = false;
  Delivery _delivery;
  std::thread _thread;
};

}  // namespace sdk
