#include "game/data/Utf8.h"

#include <cstring>

namespace decant {
namespace {

// Looks at the sequence that starts at p[0] (a byte >= 0x80) with `n` bytes left.
// Returns how many bytes it spans: the whole sequence when it is well formed
// (and sets `valid`), otherwise its maximal ill-formed subpart (at least 1).
std::size_t Sequence(const std::uint8_t* p, std::size_t n, bool& valid) {
  const std::uint8_t b = p[0];
  std::size_t length = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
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
  valid = false;
  if (length == 0) return 1;
  std::size_t taken = 1;
  while (taken < length && taken < n) {
    const std::uint8_t c = p[taken];
    const bool ok = taken == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!ok) break;
    ++taken;
  }
  valid = taken == length;
  return taken;
}

// Length of the well-formed start of p[0..n): n when all of it is well formed.
std::size_t WellFormedPrefix(const std::uint8_t* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    // ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i == n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    bool valid;
    const std::size_t length = Sequence(p + i, n - i, valid);
    if (!valid) break;
    i += length;
  }
  return i;
}

}  // namespace

std::size_t Utf8SequenceLength(const std::uint8_t* p, std::size_t n) {
  bool valid;
  const std::size_t length = Sequence(p, n, valid);
  return valid ? length : 0;
}

bool IsWellFormedUtf8(std::span<const std::uint8_t> bytes) {
  return WellFormedPrefix(bytes.data(), bytes.size()) == bytes.size();
}

std::string DecodeUtf8(std::span<const std::uint8_t> bytes) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  const std::uint8_t* p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = WellFormedPrefix(p, n);
  std::string out(reinterpret_cast<const char*>(p), i);
  while (i < n) {
    bool valid;
    i += Sequence(p + i, n - i, valid);  // ill formed: WellFormedPrefix stopped here
    out.append(kReplacement, 3);
    const std::size_t good = WellFormedPrefix(p + i, n - i);
    out.append(reinterpret_cast<const char*>(p + i), good);
    i += good;
  }
  return out;
}

}  // namespace decant
