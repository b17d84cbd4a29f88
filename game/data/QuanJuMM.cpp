/*
 * Enciphers and deciphers bytes with an XXTEA-style cipher over 32-bit words, with overloads that
 * take text or Base64. Encryption packs the bytes into words, appends the byte length as one more
 * word, fits the key to four words, mixes in place and unpacks. Decryption runs these steps
 * backwards and uses the recovered length word both to strip the padding and to notice a wrong
 * key. The text and Base64 overloads convert and then delegate to the byte versions.
 */
#include "game/data/QuanJuMM.h"

#include <stdexcept>

#include "game/data/Base64.h"
#include "game/data/Utf8.h"

namespace decant {
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Text as the UTF-8 bytes the cipher works on.
std::string Utf8Of(std::string_view text) { return SanitizeUtf8(text); }

}  // namespace

// The mixing step both directions share: z is the left neighbour of word p and y the right one.
// Position and round pick the key word together, so p = 5 with e = 2 uses k[1 ^ 2] = k[3].
std::uint32_t QuanJuMM::MX(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::uint32_t p, std::uint32_t e,
                           const Key& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void QuanJuMM::Encrypt(Words& v, const Key& k) {
  const std::size_t n = v.size();
  if (n < 2) return;
  const std::uint32_t last = static_cast<std::uint32_t>(n - 1);
  // Short inputs get more rounds: 2 words give 6 + 26 = 32, 10 words give 11, and from 53 words on
  // it stays at 6.
  std::uint32_t q = 6 + 52 / static_cast<std::uint32_t>(n);
  std::uint32_t sum = 0;
  std::uint32_t z = v[last];
  std::uint32_t y;
  while (q-- > 0) {
    sum += delta;
    const std::uint32_t e = (sum >> 2) & 3;
    std::uint32_t p = 0;
    for (; p < last; ++p) {
      y = v[p + 1];
      z = v[p] += MX(sum, y, z, p, e, k);
    }
    y = v[0];
    z = v[last] += MX(sum, y, z, p, e, k);
  }
}

void QuanJuMM::Decrypt(Words& v, const Key& k) {
  const std::size_t n = v.size();
  if (n < 2) return;
  const std::uint32_t last = static_cast<std::uint32_t>(n - 1);
  const std::uint32_t q = 6 + 52 / static_cast<std::uint32_t>(n);
  // Starts at the sum of Encrypt's final round, wrapped modulo 2^32, and steps back to zero, so
  // the round count must match Encrypt's.
  std::uint32_t sum = q * delta;
  std::uint32_t y = v[0];
  std::uint32_t z;
  while (sum != 0) {
    const std::uint32_t e = (sum >> 2) & 3;
    // Undoes the words from last to first, so that each sees the same neighbours as when it was
    // enciphered.
    std::uint32_t p = last;
    for (; p > 0; --p) {
      z = v[p - 1];
      y = v[p] -= MX(sum, y, z, p, e, k);
    }
    z = v[last];
    y = v[0] -= MX(sum, y, z, p, e, k);
    sum -= delta;
  }
}

// Reads the key little-endian, so bytes 01 02 03 04 give 0x04030201. Bytes past the sixteenth are
// ignored and missing ones count as zero.
void QuanJuMM::FixKey(std::span<const std::uint8_t> key, Key& out) {
  std::uint8_t fitted[16] = {};
  const std::size_t used = key.size() < 16 ? key.size() : 16;
  for (std::size_t i = 0; i < used; ++i) fitted[i] = key[i];
  for (int w = 0; w < 4; ++w) {
    out[w] = std::uint32_t{fitted[4 * w]} | (std::uint32_t{fitted[4 * w + 1]} << 8) |
             (std::uint32_t{fitted[4 * w + 2]} << 16) | (std::uint32_t{fitted[4 * w + 3]} << 24);
  }
}

// Packs little-endian and zero-fills the last word: 5 bytes become 2 words, plus a third holding 5
// when the length is included.
QuanJuMM::Words QuanJuMM::ToUInt32Array(std::span<const std::uint8_t> data, bool includeLength) {
  const std::size_t dataWords = (data.size() + 3) / 4;
  Words words(dataWords + (includeLength ? 1 : 0), 0);
  for (std::size_t i = 0; i < data.size(); ++i) words[i / 4] |= std::uint32_t{data[i]} << (8 * (i % 4));
  if (includeLength) words[dataWords] = static_cast<std::uint32_t>(data.size());
  return words;
}

std::optional<Bytes> QuanJuMM::ToByteArray(const Words& data, bool includeLength) {
  const std::int64_t n = static_cast<std::int64_t>(data.size());
  std::int64_t size = n * 4;
  if (includeLength) {
    if (n == 0) return std::nullopt;
    const std::int64_t m = static_cast<std::int32_t>(data.back());
    // Padding is at most 3 bytes, so 3 words (12 bytes) allow only lengths 5 to 8; anything else
    // means a wrong key or damaged data.
    if (m < 0 || m < size - 7 || m > size - 4) return std::nullopt;
    size = m;
  }
  Bytes out(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(data[i / 4] >> (8 * (i % 4)));
  return out;
}

// A wrong key that happens to yield a plausible length passes this check; malformed bytes then
// come out as U+FFFD, without an exception.
std::string QuanJuMM::ToText(std::optional<Bytes> plain) {
  if (!plain) throw std::runtime_error("cipher text does not decipher with this key (length word out of range)");
  return DecodeUtf8(*plain);
}

Bytes QuanJuMM::Encrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
  // Empty input stays empty, with no length word; other input packs to at least 2 words, the
  // fewest the cipher changes.
  if (data.empty()) return {};
  Words v = ToUInt32Array(data, true);
  Key k;
  FixKey(key, k);
  Encrypt(v, k);
  return *ToByteArray(v, false);
}

Bytes QuanJuMM::Encrypt(std::string_view data, std::span<const std::uint8_t> key) {
  // The cleaned string is a temporary that lives until this full expression ends; keeping the span
  // in a variable first would leave it dangling.
  return Encrypt(AsBytes(Utf8Of(data)), key);
}
Bytes QuanJuMM::Encrypt(std::span<const std::uint8_t> data, std::string_view key) {
  return Encrypt(data, AsBytes(Utf8Of(key)));
}
Bytes QuanJuMM::Encrypt(std::string_view data, std::string_view key) {
  return Encrypt(AsBytes(Utf8Of(data)), AsBytes(Utf8Of(key)));
}

std::string QuanJuMM::EncryptToBase64String(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
  return Base64Encode(Encrypt(data, key));
}
std::string QuanJuMM::EncryptToBase64String(std::string_view data, std::span<const std::uint8_t> key) {
  return Base64Encode(Encrypt(data, key));
}
std::string QuanJuMM::EncryptToBase64String(std::span<const std::uint8_t> data, std::string_view key) {
  return Base64Encode(Encrypt(data, key));
}
std::string QuanJuMM::EncryptToBase64String(std::string_view data, std::string_view key) {
  return Base64Encode(Encrypt(data, key));
}

std::optional<Bytes> QuanJuMM::Decrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
  if (data.empty()) return Bytes{};
  Words v = ToUInt32Array(data, false);
  Key k;
  FixKey(key, k);
  Decrypt(v, k);
  return ToByteArray(v, true);
}
std::optional<Bytes> QuanJuMM::Decrypt(std::span<const std::uint8_t> data, std::string_view key) {
  return Decrypt(data, AsBytes(Utf8Of(key)));
}

std::optional<Bytes> QuanJuMM::DecryptBase64String(std::string_view data, std::span<const std::uint8_t> key) {
  return Decrypt(Base64Decode(data), key);
}
std::optional<Bytes> QuanJuMM::DecryptBase64String(std::string_view data, std::string_view key) {
  return Decrypt(Base64Decode(data), key);
}

std::string QuanJuMM::DecryptToString(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
  return ToText(Decrypt(data, key));
}
std::string QuanJuMM::DecryptToString(std::span<const std::uint8_t> data, std::string_view key) {
  return ToText(Decrypt(data, key));
}
std::string QuanJuMM::DecryptBase64StringToString(std::string_view data, std::span<const std::uint8_t> key) {
  return ToText(DecryptBase64String(data, key));
}
std::string QuanJuMM::DecryptBase64StringToString(std::string_view data, std::string_view key) {
  return ToText(DecryptBase64String(data, key));
}

}  // namespace decant
