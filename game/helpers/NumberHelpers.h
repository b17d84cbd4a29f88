#pragma once

namespace decant::NumberHelpers {

/// Rounds `value` towards zero to a multiple of 10^digit:
/// FloorTo(1234, 2) == 1200, FloorTo(-1234, 2) == -1200, FloorTo(57, 0) == 57.
/// A negative digit gives 0; so does a digit of 10 or more, since no 32-bit
/// value reaches 10^10.
int FloorTo(int value, int digit);

}  // namespace decant::NumberHelpers
