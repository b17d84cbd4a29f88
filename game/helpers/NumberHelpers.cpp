#include "game/helpers/NumberHelpers.h"

namespace decant::NumberHelpers {

int FloorTo(int value, int digit) {
  // 10^digit is exact in single precision up to 10^9; the loop gives the
  // same integer without going through a float power.
  if (digit < 0 || digit > 9) return 0;
  int p = 1;
  for (int i = 0; i < digit; ++i) p *= 10;
  return (value / p) * p;
}

}  // namespace decant::NumberHelpers
