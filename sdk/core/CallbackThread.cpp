/*
 * Runs posted tasks from a queue sorted by due time and posting number, either on an own thread
 * (Run) or on the caller (RunQueued); both go through RunFirst. Delayed tasks posted while the
 * game's clock is in use wait in a second queue until AdvanceGameClock moves them to the first.
 * Each object's mutex guards its queues and flags, and a registry with its own mutex lets the
 * static calls reach every live object. No task runs with either mutex held, so a task may post
 * again.
 */
#include "sdk/core/CallbackThread.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>
#include <iostream>

#include "sdk/core/Numbers.h"

namespace sdk {

namespace {

std::atomic<bool> g_gameClock{false};
// The last time given to AdvanceGameClock; Post adds its delay to it.
std::atomic<double> g_gameNow{0.0};

// Every live callback thread, for the game's clock to release their tasks.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::vector<CallbackThread*>& Registry() {
  static std::vector<CallbackThread*> threads;
  return threads;
}

}  // namespace

CallbackThread::CallbackThread(std::string name, Delivery delivery) : _name(std::move(name)), _delivery(delivery) {
  if (_delivery == Delivery::OwnThread) _thread = std::thread([this] { Run(); });
  std::lock_guard lock(RegistryMutex());
  Registry().push_back(this);
}

CallbackThread::~CallbackThread() {
  {
    std::lock_guard lock(RegistryMutex());
    // Leaving the registry comes first, so later passes over it no longer find this object.
    std::erase(Registry(), this);
  }
  {
    std::lock_guard lock(_mutex);
    _stop = true;
    _tasks.clear();
    _gameTasks.clear();
  }
  _wake.notify_all();
  // Joined without the mutex, which Run needs in order to see `_stop`. A task already running
  // finishes first; waiting ones were dropped above.
  if (_thread.joinable()) _thread.join();
}

void CallbackThread::Post(std::function<void()> task, double delaySeconds) {
  if (!task) return;
  if (delaySeconds > kLongestDelaySeconds) {
    // Beyond what the clock can count in its units: wait the longest instead.
    std::cerr << _name << ": a delay of " << delaySeconds << " s is longer than the longest, " << kLongestDelaySeconds
              << " s; waiting that long" << std::endl;
    delaySeconds = kLongestDelaySeconds;
  }
  if (delaySeconds > 0.0 && g_gameClock.load()) {
    std::lock_guard lock(_mutex);
    // At game time 10, a delay of 2 is keyed 12 and stays here until AdvanceGameClock(12) or
    // later. Tasks without delay skip this queue.
    if (!_stop) _gameTasks.emplace(std::make_pair(g_gameNow.load() + delaySeconds, _nextSeq++), std::move(task));
    return;
  }
  // Negative delays and NaN fail the comparison and count as zero.
  const auto delay = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(delaySeconds > 0.0 ? delaySeconds : 0.0));
  {
    std::lock_guard lock(_mutex);
    if (_stop) return;
    _tasks.emplace(std::make_pair(Clock::now() + delay, _nextSeq++), std::move(task));
  }
  _wake.notify_all();
}

bool CallbackThread::IsCurrent() const {
  if (_delivery == Delivery::FrameLoop) return _running;
  return std::this_thread::get_id() == _thread.get_id();
}

void CallbackThread::WaitIdle() {
  if (_delivery == Delivery::FrameLoop) {
    RunQueued(Clock::time_point::max());
    return;
  }
  std::unique_lock lock(_mutex);
  // `_running` matters because RunFirst takes a task off the queue before running it: an empty
  // queue alone does not mean idle.
  _idle.wait(lock, [this] { return _stop || (_tasks.empty() && !_running); });
}

void CallbackThread::WaitDue() {
  if (_delivery == Delivery::FrameLoop) {
    RunQueued(Clock::now());
    return;
  }
  std::unique_lock lock(_mutex);
  const auto now = Clock::now();
  _idle.wait(lock,
             [this, now] { return _stop || (!_running && (_tasks.empty() || _tasks.begin()->first.first > now)); });
}

void CallbackThread::UseGameClock(bool on) {
  g_gameClock.store(on);
}

bool CallbackThread::UsesGameClock() {
  return g_gameClock.load();
}

// Moved tasks become due at the present real time, so a WaitDue that follows counts them as due.
bool CallbackThread::ReleaseDue(double now) {
  bool moved = false;
  {
    std::lock_guard lock(_mutex);
    const auto realNow = Clock::now();
    while (!_gameTasks.empty() && _gameTasks.begin()->first.first <= now) {
      // Same order as they were posted among tasks due together.
      _tasks.emplace(std::make_pair(realNow, _gameTasks.begin()->first.second), std::move(_gameTasks.begin()->second));
      _gameTasks.erase(_gameTasks.begin());
      moved = true;
    }
  }
  if (moved) _wake.notify_all();
  return moved;
}

void CallbackThread::AdvanceGameClock(double now) {
  // Stored before any release, so delays posted by the released tasks count from the new time.
  g_gameNow.store(now);
  std::vector<CallbackThread*> threads;
  {
    std::lock_guard lock(RegistryMutex());
    threads = Registry();
  }
  // The run waits for what the SDKs would have answered by now, as a player's
  // session would have had it by this moment.
  for (CallbackThread* t : threads) {
    // WaitDue called from one of the queue's own tasks would wait for that task to end, hence the
    // IsCurrent check.
    if (t->ReleaseDue(now) && !t->IsCurrent()) t->WaitDue();
  }
}

void CallbackThread::DeliverDue() {
  std::vector<CallbackThread*> threads;
  {
    std::lock_guard lock(RegistryMutex());
    threads = Registry();
  }
  // One clock reading bounds the pass, so tasks that keep posting others cannot hold up the frame.
  const auto now = Clock::now();
  for (CallbackThread* t : threads) {
    if (t->_delivery == Delivery::FrameLoop) t->RunQueued(now);  // which passes over a queue already running
  }
}

void CallbackThread::RunQueued(Clock::time_point until) {
  std::unique_lock lock(_mutex);
  // A task that waits for its own queue would run itself again.
  if (_running) return;
  while (!_stop && !_tasks.empty() && _tasks.begin()->first.first <= until) RunFirst(lock);
}

void CallbackThread::RunFirst(std::unique_lock<std::mutex>& lock) {
  auto task = std::move(_tasks.begin()->second);
  _tasks.erase(_tasks.begin());
  _running = true;
  lock.unlock();
  try {
    task();
  } catch (const std::exception& e) {
    // A subscriber that throws must not take the thread down with it.
    std::cerr << _name << ": a callback threw: " << e.what() << std::endl;
  } catch (...) {
    std::cerr << _name << ": a callback threw" << std::endl;
  }
  // Destroys what the task captured while the mutex is free; a captured object's destructor may
  // post here.
  task = nullptr;
  lock.lock();
  _running = false;
}

void CallbackThread::DropPending() {
  {
    std::lock_guard lock(_mutex);
    _tasks.clear();
    _gameTasks.clear();
  }
  _idle.notify_all();
}

void CallbackThread::Run() {
  std::unique_lock lock(_mutex);
  while (!_stop) {
    if (_tasks.empty()) {
      _idle.notify_all();
      _wake.wait(lock, [this] { return _stop || !_tasks.empty(); });
      continue;
    }
    // A copy, since the queue can change during the wait. An earlier task wakes the wait, and the
    // loop looks at the head again.
    const auto due = _tasks.begin()->first.first;
    if (Clock::now() < due) {
      _idle.notify_all();
      _wake.wait_until(lock, due);
      continue;
    }
    RunFirst(lock);
    _idle.notify_all();
  }
  _idle.notify_all();
}

}  // namespace sdk
