#include "game/services/MainThreadQueue.h"

#include <deque>
#include <mutex>

#include "engine/core/Errors.h"

namespace decant {
namespace {

struct Entry {
    std::weak_ptr<const void> owner;
    std::function<void()> fn;
};

struct Queue {
    std::mutex mutex;
    std::deque<Entry> entries;
};

Queue& queue() {
    static Queue* q = new Queue();  // SDK threads may still post while the process exits
    return *q;
}

}  // namespace

void MainThreadQueue::Post(std::weak_ptr<const void> owner, std::function<void()> fn) {
    if (!fn) return;
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.entries.push_back(Entry{std::move(owner), std::move(fn)});
}

std::size_t MainThreadQueue::Drain() {
    std::deque<Entry> batch;
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        batch.swap(q.entries);
    }
    std::size_t ran = 0;
    for (auto& e : batch) {
        if (e.owner.expired()) continue;
        engine::InvokeGuarded("ad event", e.fn);
        ++ran;
    }
    return ran;
}

std::size_t MainThreadQueue::pending() {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    return q.entries.size();
}

void MainThreadQueue::ClearForTests() {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.entries.clear();
}

}  // namespace decant
