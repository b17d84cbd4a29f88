#include "sdk/core/CallbackThread.h"

#include <exception>
#include <iostream>

namespace sdk {

CallbackThread::CallbackThread(std::string name) : _name(std::move(name)) {
    _thread = std::thread([this] { Run(); });
}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        _tasks.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void CallbackThread::Post(std::function<void()> task, double delaySeconds) {
    if (!task) return;
    const auto delay = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(delaySeconds > 0.0 ? delaySeconds : 0.0));
    {
        std::lock_guard lock(_mutex);
        if (_stop) return;
        _tasks.emplace(std::make_pair(Clock::now() + delay, _nextSeq++), std::move(task));
    }
    _wake.notify_all();
}

void CallbackThread::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _stop || (_tasks.empty() && !_running); });
}

void CallbackThread::WaitDue() {
    std::unique_lock lock(_mutex);
    const auto now = Clock::now();
    _idle.wait(lock, [this, now] {
        return _stop || (!_running && (_tasks.empty() || _tasks.begin()->first.first > now));
    });
}

void CallbackThread::DropPending() {
    {
        std::lock_guard lock(_mutex);
        _tasks.clear();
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
        const auto due = _tasks.begin()->first.first;
        if (Clock::now() < due) {
            _idle.notify_all();
            _wake.wait_until(lock, due);
            continue;
        }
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
        task = nullptr;
        lock.lock();
        _running = false;
        _idle.notify_all();
    }
    _idle.notify_all();
}

}  // namespace sdk
