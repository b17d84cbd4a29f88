/*
 * Converts bytes to Base64 text and back, both directions built on the one alphabet string.
 * Decoding looks each character up in a 256-entry table made from that string at compile time,
 * giving either its six-bit value or a marker. A fast loop takes clean groups of four until it
 * meets a marker or runs short, then a per-character loop finishes the text and does all the error
 * reporting. Bytes already written stay in the caller's buffer when decoding throws.
 */
#include "game/data/Base64.h"

#include <array>
#include <stdexcept>

namespace decant {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::uint8_t kSpace = 0xFE;
constexpr std::uint8_t kPad = 0xFD;

// Order matters: everything starts as invalid, then the alphabet, white space and '=' overwrite
// their own entries.
constexpr std::array<std::uint8_t, 256> MakeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& t : table) t = kInvalid;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  for (unsigned char c : {' ', '\t', '\r', '\n', '\f', '\v'}) table[c] = kSpace;
  table[static_cast<unsigned char>('=')] = kPad;
  return table;
}

constexpr std::array<std::uint8_t, 256> kTable = MakeTable();

[[noreturn]] void Malformed(const char* what) {
  throw std::invalid_argument(std::string("malformed Base64 text: ") + what);
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  // One or two bytes may remain; missing low bits stay zero, which the decoder insists on. The
  // bytes of "Ma" (0x4D 0x61) give sextets 19, 22, 4 and so "TWE=".
  const std::size_t rest = data.size() - i;
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{data[i]} << 16;
    if (rest == 2) v |= std::uint32_t{data[i + 1]} << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::size_t Base64DecodeInto(std::string_view text, std::uint8_t* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::uint8_t* const start = out;
  std::size_t i = 0;
  // Whole groups of four alphabet characters, the bulk of any level text. Every
  // value outside the alphabet (white space, '=', foreign) has its top bits set.
  for (; i + 4 <= size; i += 4) {
    const std::uint32_t a = kTable[in[i]], b = kTable[in[i + 1]], c = kTable[in[i + 2]], d = kTable[in[i + 3]];
    // Neither `i` nor `out` has moved for this group, so the loop below rereads it from its first
    // character. The fast loop is not resumed afterwards.
    if (((a | b | c | d) & 0xC0) != 0) break;
    const std::uint32_t w = (a << 18) | (b << 12) | (c << 6) | d;
    out[0] = static_cast<std::uint8_t>(w >> 16);
    out[1] = static_cast<std::uint8_t>(w >> 8);
    out[2] = static_cast<std::uint8_t>(w);
    out += 3;
  }
  // The rest one character at a time: white space, the final group with its fill.
  std::uint32_t quad[4];
  int filled = 0;   // sextets of the current group
  int padding = 0;  // '=' seen so far; only white space may follow the group they end
  for (; i < size; ++i) {
    const std::uint8_t v = kTable[in[i]];
    if (v == kSpace) continue;
    if (v == kInvalid) Malformed("character outside the alphabet");
    if (padding > 0 && filled == 0) Malformed("data after the final '='");
    if (v == kPad) {
      if (filled < 2) Malformed("'=' too early in a group");
      // The first of two '=' only fills the third place; the group stays open until a second one
      // arrives, so "TQ=" alone ends in the length error.
      if (filled == 2) {
        ++padding;
        quad[filled++] = 0;
        continue;
      }
      // filled == 3
      ++padding;
      quad[3] = 0;
      filled = 4;
    } else {
      if (padding > 0) Malformed("data after '='");
      quad[filled++] = v;
    }
    if (filled == 4) {
      const std::uint32_t w = (quad[0] << 18) | (quad[1] << 12) | (quad[2] << 6) | quad[3];
      *out++ = static_cast<std::uint8_t>(w >> 16);
      if (padding == 0) {
        *out++ = static_cast<std::uint8_t>(w >> 8);
        *out++ = static_cast<std::uint8_t>(w);
      } else if (padding == 1) {
        // "TWE=" leaves a zero low byte, but "TWF=" leaves 0x40 and is refused, so two texts
        // cannot decode to the same bytes by differing only in unused bits.
        if (w & 0xFF) Malformed("non-zero bits under the fill");
        *out++ = static_cast<std::uint8_t>(w >> 8);
      } else if (w & 0xFFFF) {
        Malformed("non-zero bits under the fill");
      }
      filled = 0;
    }
  }
  if (filled != 0) Malformed("length is not a multiple of four");
  return static_cast<std::size_t>(out - start);
}

Bytes Base64Decode(std::string_view text) {
  // The bound also counts white space and fill, so the resize only ever shrinks the buffer.
  Bytes out(Base64DecodedBound(text.size()));
  out.resize(Base64DecodeInto(text, out.data()));
  return out;
}

}  // namespace decant
