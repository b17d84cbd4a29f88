#pragma once
// Level cipher: XXTEA (corrected block TEA) over little-endian 32-bit words with a
// 128-bit key. The plaintext length travels as one extra word appended after the
// data words and enciphered with them; a key of any length is fitted to 16 bytes
// (zero-padded or cut). Text goes in and out as UTF-8, ciphertext as Base64.
//
// Every operation is static and stateless, so any thread may call any of them.
// "No result" (wrong key, damaged or foreign cipher text) is std::nullopt, which
// is distinct from an empty result.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/data/Bytes.h"

namespace decant {

class LevelCipher {
 public:
  LevelCipher() = delete;

  static constexpr std::uint32_t delta = 0x9E3779B9u;

  // Byte and text forms. Text (data or key) is turned into its UTF-8 bytes first;
  // ill-formed UTF-8 in it is replaced by U+FFFD.
  static Bytes Encrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key);
  static Bytes Encrypt(std::string_view data, std::span<const std::uint8_t> key);
  static Bytes Encrypt(std::span<const std::uint8_t> data, std::string_view key);
  static Bytes Encrypt(std::string_view data, std::string_view key);

  static std::string EncryptToBase64String(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key);
  static std::string EncryptToBase64String(std::string_view data, std::span<const std::uint8_t> key);
  static std::string EncryptToBase64String(std::span<const std::uint8_t> data, std::string_view key);
  static std::string EncryptToBase64String(std::string_view data, std::string_view key);

  // Plain bytes, or std::nullopt when the deciphered length word is out of range.
  static std::optional<Bytes> Decrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key);
  static std::optional<Bytes> Decrypt(std::span<const std::uint8_t> data, std::string_view key);

  // Base64-decodes first; malformed Base64 throws std::invalid_argument.
  static std::optional<Bytes> DecryptBase64String(std::string_view data, std::span<const std::uint8_t> key);
  static std::optional<Bytes> DecryptBase64String(std::string_view data, std::string_view key);

  // Deciphered bytes as UTF-8 text (malformed sequences become U+FFFD). Having no
  // result is not text: it throws std::runtime_error.
  static std::string DecryptToString(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key);
  static std::string DecryptToString(std::span<const std::uint8_t> data, std::string_view key);
  static std::string DecryptBase64StringToString(std::string_view data, std::span<const std::uint8_t> key);
  static std::string DecryptBase64StringToString(std::string_view data, std::string_view key);

 private:
  using Words = std::vector<std::uint32_t>;
  using Key = std::uint32_t[4];

  static std::uint32_t MX(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::uint32_t p, std::uint32_t e,
                          const Key& k);
  static void Encrypt(Words& v, const Key& k);
  // The block operations over any word store (W: Get(i) and Set(i, x)), so that
  // deciphering can work in place on little-endian bytes.
  template <class W>
  static void EncryptBlock(W v, std::size_t n, const Key& k);
  template <class W>
  static void DecryptBlock(W v, std::size_t n, const Key& k);
  // Deciphers the first `size` bytes of `bytes` in place; `bytes` has room for
  // the next multiple of four, zero-filled past `size`. Returns the plaintext
  // length (the plaintext is then the first bytes), or nothing when the length
  // word is out of range.
  static std::optional<std::size_t> DecipherInPlace(std::uint8_t* bytes, std::size_t size,
                                                    std::span<const std::uint8_t> key);
  static std::string DecipherBase64ToText(std::string_view data, std::span<const std::uint8_t> key);
  static void FixKey(std::span<const std::uint8_t> key, Key& out);
  static Words ToUInt32Array(std::span<const std::uint8_t> data, bool includeLength);
  static std::optional<Bytes> ToByteArray(const Words& data, bool includeLength);
  static std::string ToText(std::optional<Bytes> plain);
};

}  // namespace decant
