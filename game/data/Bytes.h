#pragma once
#include <cstdint>
#include <vector>

namespace decant {

// A byte sequence of any length; the cipher's plain and cipher data.
using Bytes = std::vector<std::uint8_t>;

}  // namespace decant
