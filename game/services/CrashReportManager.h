#pragma once
// Switches on fatal crash reporting of uncaught exceptions once the crash reporter's
// dependency check has passed. A plain scene component.

#include "engine/core/Component.h"

namespace decant {

class CrashReportManager : public engine::Component {
 public:
  void Start() override;
};

}  // namespace decant
