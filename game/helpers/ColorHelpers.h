#pragma once

#include "engine/core/Math.h"

namespace decant::ColorHelpers {

/// The colour with its alpha replaced by `a`.
inline engine::Color WithAlpha(engine::Color color, float a) {
  color.a = a;
  return color;
}

}  // namespace decant::ColorHelpers
