#pragma once
// The start-up scene.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace decant {

// The start-up scene's one job: after 0.1 s, open the next unfinished level when
// some but not all levels are finished, otherwise the menu.
class Startup : public engine::Component {
 public:
  static constexpr float kDelaySeconds = 0.1f;
  void Start() override;

 private:
  engine::Routine Run();
};

}  // namespace decant
