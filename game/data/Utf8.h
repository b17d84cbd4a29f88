#pragma once
// UTF-8 conversions of the level cipher: decoding never fails, every malformed
// sequence becomes U+FFFD, and no byte-order mark is written or added.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace decant {

// Bytes to well-formed UTF-8 text. Each maximal ill-formed subpart (a lone
// continuation byte, a truncated sequence, an overlong form, an encoded surrogate,
// anything above U+10FFFF) is replaced by one U+FFFD (EF BF BD).
std::string DecodeUtf8(std::span<const std::uint8_t> bytes);

// Length of the well-formed sequence that starts at p[0] (a byte of 0x80 or
// more, with n bytes left), or 0 when it is ill formed.
std::size_t Utf8SequenceLength(const std::uint8_t* p, std::size_t n);

// True when DecodeUtf8 would give the bytes back unchanged.
bool IsWellFormedUtf8(std::span<const std::uint8_t> bytes);

// The same cleaning applied to text, for text handed to the cipher.
inline std::string SanitizeUtf8(std::string_view text) {
  return DecodeUtf8({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace decant
