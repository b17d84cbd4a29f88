#pragma once
// A multicast event that may be subscribed to on one thread and raised on another.
// Handlers run in the order they were added; raising works on a snapshot, so a
// handler may add or remove subscriptions (its own included) while it runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

/// Names one subscription; 0 is never handed out.
using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  SubscriptionId Add(Handler handler) {
    std::lock_guard lock(_mutex);
    const SubscriptionId id = ++_lastId;
    _handlers.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
    return id;
  }

  /// Removes one subscription; false when it was not there.
  bool Remove(SubscriptionId id) {
    std::lock_guard lock(_mutex);
    for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
      if (it->first == id) {
        _handlers.erase(it);
        return true;
      }
    }
    return false;
  }

  std::size_t size() const {
    std::lock_guard lock(_mutex);
    return _handlers.size();
  }

  void Raise(Args... args) const {
    std::vector<std::shared_ptr<Handler>> snapshot;
    {
      std::lock_guard lock(_mutex);
      snapshot.reserve(_handlers.size());
      for (const auto& h : _handlers) snapshot.push_back(h.second);
    }
    for (const auto& h : snapshot) {
      if (*h) (*h)(args...);
    }
  }

 private:
  mutable std::mutex _mutex;
  std::vector<std::pair<SubscriptionId, std::shared_ptr<Handler>>> _handlers;
  SubscriptionId _lastId = 0;
};

}  // namespace sdk
