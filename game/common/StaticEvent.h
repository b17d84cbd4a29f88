#pragma once
// A static announcement with any number of subscribers. Subscribing returns a
// token; unsubscribing with that token removes exactly that subscriber.
// Raising works on a copy of the subscriber list, so a handler may subscribe
// or unsubscribe (itself or others) while the event is being raised.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace decant {

template <typename... Args>
class StaticEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Subscribe(Handler handler) {
    const Token token = ++_lastToken;
    _handlers.emplace_back(token, std::move(handler));
    return token;
  }

  void Unsubscribe(Token token) {
    std::erase_if(_handlers, [token](const auto& entry) { return entry.first == token; });
  }

  bool HasSubscribers() const { return !_handlers.empty(); }
  std::size_t SubscriberCount() const { return _handlers.size(); }
  void Clear() { _handlers.clear(); }

  void Raise(Args... args) const {
    const auto copy = _handlers;
    for (const auto& entry : copy) {
      if (IsSubscribed(entry.first)) entry.second(args...);
    }
  }

 private:
  bool IsSubscribed(Token token) const {
    for (const auto& entry : _handlers) {
      if (entry.first == token) return true;
    }
    return false;
  }

  std::vector<std::pair<Token, Handler>> _handlers;
  Token _lastToken = 0;
};

}  // namespace decant
