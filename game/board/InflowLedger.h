#pragma once
// Bookkeeping of liquid flowing into one tube's top layer while several pours
// run into it at once. Every pour owns a share of the layer's amount instead of
// writing the whole amount from its own start value, so overlapping pours add up
// and the layer ends exactly on its start amount plus everything poured in.

#include <cstdint>
#include <vector>

namespace decant {

class InflowLedger {
 public:
  using FlowId = std::uint64_t;

  // True while at least one flow runs.
  bool Active() const { return !flows_.empty(); }

  // Starts a flow of `amount` into a layer that holds `current` now. While other
  // flows run, the layer's amount is the ledger's own and `current` is ignored.
  FlowId Begin(float current, float amount) {
    if (flows_.empty()) base_ = current;
    flows_.push_back({++lastId_, amount, 0.0f});
    return lastId_;
  }

  // Moves a flow to progress n (clamped to 0..1); returns the layer's amount now.
  float Advance(FlowId id, float n) {
    if (Flow* f = Find(id)) f->progress = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
    return Current();
  }

  // Ends a flow with all of its amount delivered; returns the layer's amount.
  float End(FlowId id) { return Close(id, true); }

  // Ends a flow early, keeping only what it has delivered so far.
  float Abandon(FlowId id) { return Close(id, false); }

  // The layer's amount now.
  float Current() const {
    float v = base_;
    for (const Flow& f : flows_) v += f.amount * f.progress;
    return v;
  }

 private:
  struct Flow {
    FlowId id;
    float amount;
    float progress;
  };

  Flow* Find(FlowId id) {
    for (Flow& f : flows_) {
      if (f.id == id) return &f;
    }
    return nullptr;
  }

  float Close(FlowId id, bool delivered) {
    for (auto it = flows_.begin(); it != flows_.end(); ++it) {
      if (it->id != id) continue;
      base_ += delivered ? it->amount : it->amount * it->progress;
      flows_.erase(it);
      break;
    }
    return Current();
  }

  float base_ = 0.0f;
  std::vector<Flow> flows_;
  FlowId lastId_ = 0;
};

}  // namespace decant
