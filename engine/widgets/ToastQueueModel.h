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
    waiting_.push_back({std::move(text), std::max(0.0f, seconds)});
    if (phase_ == Phase::Idle) StartNext();
  }

  // Advances time; returns true when what is shown changed (text or phase).
  bool Step(float dt) {
    if (phase_ == Phase::Idle) return false;
    left_ -= dt;
    if (left_ > 0.0f) return false;
    const float over = -left_;
    if (phase_ == Phase::Showing) {
      phase_ = Phase::Hiding;
      left_ = kHideSeconds - over;
      if (left_ > 0.0f) return true;
    }
    StartNext();
    return true;
  }

  Phase phase() const { return phase_; }
  bool busy() const { return phase_ != Phase::Idle; }
  const std::string& currentText() const { return current_; }
  std::size_t waitingCount() const { return waiting_.size(); }
  // 1 while showing, falling to 0 over the hide phase.
  float alpha() const {
    switch (phase_) {
      case Phase::Showing: return 1.0f;
      case Phase::Hiding: return std::clamp(left_ / kHideSeconds, 0.0f, 1.0f);
      default: return 0.0f;
    }
  }
  void Clear() {
    waiting_.clear();
    current_.clear();
    phase_ = Phase::Idle;
    left_ = 0.0f;
  }

 private:
  struct Message {
    std::string text;
    float seconds;
  };

  void StartNext() {
    if (waiting_.empty()) {
      phase_ = Phase::Idle;
      current_.clear();
      left_ = 0.0f;
      return;
    }
    current_ = std::move(waiting_.front().text);
    left_ = waiting_.front().seconds;
    waiting_.pop_front();
    phase_ = Phase::Showing;
  }

  std::deque<Message> waiting_;
  std::string current_;
  Phase phase_ = Phase::Idle;
  float left_ = 0.0f;
};

}  // namespace engine
