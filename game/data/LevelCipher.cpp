/*
 * Enciphers bytes with a 16-byte key and turns them back, in byte, text and Base64 forms that all
 * end in the same block loops. Enciphering packs the data into words, adds a length word, mixes
 * the words in place and unpacks them to bytes. Deciphering skips the word array: DecipherInPlace
 * works directly on the byte buffer, then uses the recovered length word both to cut off the
 * padding and to detect a failed result. The two directions must agree on byte order, round count
 * and key fitting, or nothing written by one can be read by the other.
 */
#include "game/data/LevelCipher.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "game/data/Base64.h"
#include "game/data/Utf8.h"

namespace decant {
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Text as the UTF-8 bytes the cipher works on, without a copy when it is
// already well formed (a level key always is); `scratch` holds the cleaned copy
// otherwise.
std::span<const std::uint8_t> Utf8Bytes(std::string_view text, std::string& scratch) {
  if (IsWellFormedUtf8(AsBytes(text))) return AsBytes(text);
  scratch = SanitizeUtf8(text);
  return AsBytes(scratch);
}

// Words held in a word array.
struct NativeWords {
  std::uint32_t* v;
  std::uint32_t Get(std::size_t i) const { return v[i]; }
  void Set(std::size_t i, std::uint32_t x) const { v[i] = x; }
};

// Words held as little-endian bytes, word i at bytes 4i to 4i + 3.
struct LittleEndianBytes {
  std::uint8_t* b;
  std::uint32_t Get(std::size_t i) const {
    std::uint32_t x;
    // memcpy because the byte buffer need not be aligned for 32-bit access; the swap below gives
    // the same word value on either byte order.
    std::memcpy(&x, b + 4 * i, 4);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap32(x);
    return x;
  }
  void Set(std::size_t i, std::uint32_t x) const {
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap32(x);
    std::memcpy(b + 4 * i, &x, 4);
  }
};

// Shared by the text forms, which have no optional to return. LevelStore::LoadLevel catches this
// type and rethrows it with the level's name.
[[noreturn]] void NoResult() {
  throw std::runtime_error("cipher text does not decipher with this key (length word out of range)");
}

}  // namespace

std::uint32_t LevelCipher::MX(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::uint32_t p, std::uint32_t e,
                              const Key& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// Each word is changed using its two neighbours, treating the words as a ring. `z` carries the
// word just written into the next step, and from the last word into the next round's first, so the
// order of the steps is part of the format.
template <class W>
void LevelCipher::EncryptBlock(W v, std::size_t n, const Key& k) {
  if (n < 2) return;
  const std::uint32_t last = static_cast<std::uint32_t>(n - 1);
  // Short blocks get more rounds: 3 words give 6 + 52 / 3 = 23, and more than 52 words give 6.
  std::uint32_t q = 6 + 52 / static_cast<std::uint32_t>(n);
  std::uint32_t sum = 0;
  std::uint32_t z = v.Get(last);
  std::uint32_t y;
  while (q-- > 0) {
    sum += delta;
    const std::uint32_t e = (sum >> 2) & 3;
    std::uint32_t p = 0;
    for (; p < last; ++p) {
      y = v.Get(p + 1);
      z = v.Get(p) + MX(sum, y, z, p, e, k);
      v.Set(p, z);
    }
    // The last word's right neighbour is word 0, already changed in this round. `p` has reached
    // `last` here, and MX needs that value to pick the key word.
    y = v.Get(0);
    z = v.Get(last) + MX(sum, y, z, p, e, k);
    v.Set(last, z);
  }
}

// Undoes EncryptBlock by running its rounds and its words backwards, so that each MX call sees the
// same neighbours as when the word was enciphered.
template <class W>
void LevelCipher::DecryptBlock(W v, std::size_t n, const Key& k) {
  if (n < 2) return;
  const std::uint32_t last = static_cast<std::uint32_t>(n - 1);
  const std::uint32_t q = 6 + 52 / static_cast<std::uint32_t>(n);
  // The product wraps modulo 2^32 to the value `sum` had in the last enciphering round. Taking
  // `delta` off once per round brings it to exactly zero after `q` rounds, which ends the loop.
  std::uint32_t sum = q * delta;
  std::uint32_t y = v.Get(0);
  std::uint32_t z;
  while (sum != 0) {
    const std::uint32_t e = (sum >> 2) & 3;
    std::uint32_t p = last;
    for (; p > 0; --p) {
      z = v.Get(p - 1);
      y = v.Get(p) - MX(sum, y, z, p, e, k);
      v.Set(p, y);
    }
    // Word 0 comes last because its left neighbour, the last word, must already be restored to its
    // value from before this round.
    z = v.Get(last);
    y = v.Get(0) - MX(sum, y, z, p, e, k);
    v.Set(0, y);
    sum -= delta;
  }
}

void LevelCipher::Encrypt(Words& v, const Key& k) {
  EncryptBlock(NativeWords{v.data()}, v.size(), k);
}

std::optional<std::size_t> LevelCipher::DecipherInPlace(std::uint8_t* bytes, std::size_t size,
                                                        std::span<const std::uint8_t> key) {
  // Encrypt turns empty data into empty output without a length word, so empty input is a valid
  // empty result here, not a failure.
  if (size == 0) return 0;
  const std::size_t n = (size + 3) / 4;
  Key k;
  FixKey(key, k);
  const LittleEndianBytes words{bytes};
  DecryptBlock(words, n, k);
  // Read as signed, so a word of 0x80000000 or more becomes negative and is refused below.
  const std::int64_t m = static_cast<std::int32_t>(words.Get(n - 1));
  const std::int64_t room = 4 * static_cast<std::int64_t>(n);
  // One word is the length and the data before it is padded by at most 3 bytes. For 12 bytes of
  // cipher text the length must be 5 to 8: 5 bytes fill two words with 3 bytes of padding, 8 fill
  // them exactly.
  if (m < 0 || m < room - 7 || m > room - 4) return std::nullopt;
  return static_cast<std::size_t>(m);
}

std::string LevelCipher::DecipherBase64ToText(std::string_view data, std::span<const std::uint8_t> key) {
  // One buffer all the way: Base64 decodes into it, the words are deciphered in
  // place and, when the plaintext is well-formed UTF-8 (a level always is), it
  // is the result as it stands.
  std::string text(Base64DecodedBound(data.size()) + 3, '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(text.data());
  const std::optional<std::size_t> length = DecipherInPlace(bytes, Base64DecodeInto(data, bytes), key);
  if (!length) NoResult();
  const std::span<const std::uint8_t> plain(bytes, *length);
  // Replacing malformed sequences can change the length, so that case builds a new string instead
  // of reusing the buffer.
  if (!IsWellFormedUtf8(plain)) return DecodeUtf8(plain);
  text.resize(*length);
  return text;
}

// Packs the bytes low byte first: key bytes 01 02 03 04 become the word 0x04030201. Bytes missing
// from a short key stay zero.
void LevelCipher::FixKey(std::span<const std::uint8_t> key, Key& out) {
  std::uint8_t fitted[16] = {};
  const std::size_t used = key.size() < 16 ? key.size() : 16;
  for (std::size_t i = 0; i < used; ++i) fitted[i] = key[i];
  for (int w = 0; w < 4; ++w) {
    out[w] = std::uint32_t{fitted[4 * w]} | (std::uint32_t{fitted[4 * w + 1]} << 8) |
             (std::uint32_t{fitted[4 * w + 2]} << 16) | (std::uint32_t{fitted[4 * w + 3]} << 24);
  }
}

// Five bytes 01 02 03 04 05 with the length give three words: 0x04030201, 0x00000005 and 5. The
// words start at zero because the bytes are OR-ed in.
LevelCipher::Words LevelCipher::ToUInt32Array(std::span<const std::uint8_t> data, bool includeLength) {
  const std::size_t dataWords = (data.size() + 3) / 4;
  Words words(dataWords + (includeLength ? 1 : 0), 0);
  for (std::size_t i = 0; i < data.size(); ++i) words[i / 4] |= std::uint32_t{data[i]} << (8 * (i % 4));
  if (includeLength) words[dataWords] = static_cast<std::uint32_t>(data.size());
  return words;
}

std::optional<Bytes> LevelCipher::ToByteArray(const Words& data, bool includeLength) {
  const std::int64_t n = static_cast<std::int64_t>(data.size());
  std::int64_t size = n * 4;
  if (includeLength) {
    if (n == 0) return std::nullopt;
    const std::int64_t m = static_cast<std::int32_t>(data.back());
    if (m < 0 || m < size - 7 || m > size - 4) return std::nullopt;
    size = m;
  }
  Bytes out(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(data[i / 4] >> (8 * (i % 4)));
  return out;
}

std::string LevelCipher::ToText(std::optional<Bytes> plain) {
  if (!plain) NoResult();
  return DecodeUtf8(*plain);
}

Bytes LevelCipher::Encrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
  if (data.empty()) return {};
  // The length word makes at least two words even for one byte of data, so EncryptBlock never
  // takes its early return on this path.
  Words v = ToUInt32Array(data, true);
  Key k;
  FixKey(key, k);
  Encrypt(v, k);
  // Without a length to check, ToByteArray always returns a value, so it can be dereferenced
  // directly. The output keeps whole words: 5 bytes of data give 12 bytes.
  return *ToByteArray(v, false);
}

Bytes LevelCipher::Encrypt(std::string_view data, std::span<const std::uint8_t> key) {
  std::string scratch;
  return Encrypt(Utf8Bytes(data, scratch), key);
}
Bytes LevelCipher::Encrypt(std::span<const std::uint8_t> data, std::string_view key) {
  std::string scratch;
  return Encrypt(data, Utf8Bytes(key, scratch));
}
Bytes LevelCipher::Encrypt(std::string_view data, std::string_view key) {
  // Two buffers, because data and key may both need cleaning and both spans are in use at once.
  std::string dataScratch;
  std::string keyScratch;
  return Encrypt(Utf8Bytes(data, dataScratch), Utf8Bytes(key, keyScratch));
}

std::string LevelCipher::EncryptToBase64String(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
  return Base64Encode(Encrypt(data, key));
}
std::string LevelCipher::EncryptToBase64String(std::string_view data, std::span<const std::uint8_t> key) {
  return Base64Encode(Encrypt(data, key));
}
std::string LevelCipher::EncryptToBase64String(std::span<const std::uint8_t> data, std::string_view key) {
  return Base64Encode(Encrypt(data, key));
}
std::string LevelCipher::EncryptToBase64String(std::string_view data, std::string_view key) {
  return Base64Encode(Encrypt(data, key));
}

std::optional<Bytes> LevelCipher::Decrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
  Bytes plain((data.size() + 3) / 4 * 4, 0);  // the input's words, last one zero-filled
  // The guard keeps memcpy from being given the null pointer that an empty span may hold.
  if (!data.empty()) std::memcpy(plain.data(), data.data(), data.size());
  const std::optional<std::size_t> length = DecipherInPlace(plain.data(), data.size(), key);
  if (!length) return std::nullopt;
  plain.resize(*length);
  return plain;
}
std::optional<Bytes> LevelCipher::Decrypt(std::span<const std::uint8_t> data, std::string_view key) {
  std::string scratch;
  return Decrypt(data, Utf8Bytes(key, scratch));
}

std::optional<Bytes> LevelCipher::DecryptBase64String(std::string_view data, std::span<const std::uint8_t> key) {
  // The 3 extra bytes leave room to round the decoded size up to a whole word, as DecipherInPlace
  // requires.
  Bytes plain(Base64DecodedBound(data.size()) + 3, 0);
  const std::optional<std::size_t> length = DecipherInPlace(plain.data(), Base64DecodeInto(data, plain.data()), key);
  if (!length) return std::nullopt;
  plain.resize(*length);
  return plain;
}
std::optional<Bytes> LevelCipher::DecryptBase64String(std::string_view data, std::string_view key) {
  std::string scratch;
  return DecryptBase64String(data, Utf8Bytes(key, scratch));
}

std::string LevelCipher::DecryptToString(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key) {
  return ToText(Decrypt(data, key));
}
std::string LevelCipher::DecryptToString(std::span<const std::uint8_t> data, std::string_view key) {
  return ToText(Decrypt(data, key));
}
std::string LevelCipher::DecryptBase64StringToString(std::string_view data, std::span<const std::uint8_t> key) {
  return DecipherBase64ToText(data, key);
}
std::string LevelCipher::DecryptBase64StringToString(std::string_view data, std::string_view key) {
  std::string scratch;
  return DecipherBase64ToText(data, Utf8Bytes(key, scratch));
}

}  // namespace decant
