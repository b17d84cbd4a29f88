#include "game/data/Utf8.h"

namespace decant {

std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t b = bytes[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // Length of the sequence and the allowed range of its second byte.
    int length = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    if (length == 0) {
      out.append(kReplacement, 3);
      ++i;
      continue;
    }
    int taken = 1;
    while (taken < length && i + taken < n) {
      const std::uint8_t c = bytes[i + taken];
      const bool ok = taken == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
      if (!ok) break;
      ++taken;
    }
    if (taken == length) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), static_cast<std::size_t>(length));
    } else {
      out.append(kReplacement, 3);
    }
    i += static_cast<std::size_t>(taken);
  }
  return out;
}

}  // namespace decant
