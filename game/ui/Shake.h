#pragma once
// A sideways shake of a screen control: the answer to a refused tap.

#include "engine/core/Component.h"

namespace decant {

// Shakes its object sideways for a moment (a refused tap).
class Shake : public engine::Component {
 public:
  float seconds = 0.35f;
  float amplitude = 10.0f;
  void Begin();
  void Update() override;

 private:
  float _left = 0.0f;
  float _baseX = 0.0f;
  bool _running = false;
};

}  // namespace decant
