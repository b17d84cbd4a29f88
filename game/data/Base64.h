#pragma once
// Standard Base64 (alphabet with '+' and '/', '=' fill, no line breaks on output).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/data/Bytes.h"

namespace decant {

std::string Base64Encode(std::span<const std::uint8_t> data);

// Skips white space (space, tab, CR, LF, FF, VT) anywhere in the text. Anything
// else that is not canonical Base64 (a foreign character, a length that is not a
// multiple of four, misplaced or excess '=', non-zero bits under the fill) throws
// std::invalid_argument.
Bytes Base64Decode(std::string_view text);

// The most bytes a text of `textSize` characters can decode to.
constexpr std::size_t Base64DecodedBound(std::size_t textSize) {
  return textSize / 4 * 3;
}

// Base64Decode into `out`, which has room for Base64DecodedBound(text.size())
// bytes; returns the number of bytes written. Same rules and errors.
std::size_t Base64DecodeInto(std::string_view text, std::uint8_t* out);

}  // namespace decant
