#pragma once
// The engine-free half of the toast queue: messages wait in order, show one at
// a time for their own duration, then fade out over the hide phase before the
// next one shows.

#include <algorithm>
#include <deque>
#include <string>
#include <utility>

namespace engine {

class ToastQueueModel {
public:
    static constexpr float kHideSeconds = 1.0f;

    enum class Phase { Idle, Showing, Hiding };

    void Enqueue(std::string text, float seconds) {
        _waiting.push_back({std::move(text), std::max(0.0f, seconds)});
        if (_phase == Phase::Idle) StartNext();
    }

    // Advances time; returns true when what is shown changed (text or phase).
    bool Step(float dt) {
        if (_phase == Phase::Idle) return false;
        _left -= dt;
        if (_left > 0.0f) return false;
        const float over = -_left;
        if (_phase == Phase::Showing) {
            _phase = Phase::Hiding;
            _left = kHideSeconds - over;
            if (_left > 0.0f) return true;
        }
        StartNext();
        return true;
    }

    Phase phase() const { return _phase; }
    bool busy() const { return _phase != Phase::Idle; }
    const std::string& currentText() const { return _current; }
    std::size_t waitingCount() const { return _waiting.size(); }
    // 1 while showing, falling to 0 over the hide phase.
    float alpha() const {
        switch (_phase) {
            case Phase::Showing: return 1.0f;
            case Phase::Hiding: return std::clamp(_left / kHideSeconds, 0.0f, 1.0f);
            default: return 0.0f;
        }
    }
    void Clear() {
        _waiting.clear();
        _current.clear();
        _phase = Phase::Idle;
        _left = 0.0f;
    }

private:
    struct Message {
        std::string text;
        float seconds;
    };

    void StartNext() {
        if (_waiting.empty()) {
            _phase = Phase::Idle;
            _current.clear();
            _left = 0.0f;
            return;
        }
        _current = std::move(_waiting.front().text);
        _left = _waiting.front().seconds;
        _waiting.pop_front();
        _phase = Phase::Showing;
    }

    std::deque<Message> _waiting;
    std::string _current;
    Phase _phase = Phase::Idle;
    float _left = 0.0f;
};

}  // namespace engine
