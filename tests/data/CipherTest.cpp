/*
 * Checks the level encryption, the Base64 text form around it and the UTF-8 repair applied when
 * deciphered bytes become text. Data is packed into 32-bit words, a word holding the byte length
 * is added, the block is enciphered with XXTEA and may then be written as Base64; deciphering runs
 * the same path backwards. The length word is how a failed decipher shows, so several tests forge
 * frames with a second, separate encipher to probe its limits. The byte forms answer failure with
 * an empty optional, while the forms that return text throw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "decant/build_settings.h"
#include "game/data/Base64.h"
#include "game/data/LevelCipher.h"
#include "game/data/Utf8.h"

namespace decant {
namespace {

// The distribution works on int because the standard does not allow it for 8-bit types. The
// generator is taken by reference, so successive calls continue one sequence instead of repeating
// the same bytes.
Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(byte(rng));
  return out;
}

Bytes FromText(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

TEST(LevelCipher, RoundTripsEveryLengthUnderKeysOfEveryFittingKind) {
  std::mt19937 rng(1234);
  // These lengths cover a missing key, one that needs padding, one that fits exactly and one that
  // is cut.
  for (std::size_t keyLength : {0u, 11u, 16u, 20u}) {
    const Bytes key = RandomBytes(rng, keyLength);
    // Steps by one up to 80, then by 97. As 97 leaves remainder 1 when divided by 4, the long
    // lengths still pass through each possible fill of the last word.
    for (std::size_t length = 1; length <= 4100; length += (length < 80 ? 1 : 97)) {
      const Bytes plain = RandomBytes(rng, length);
      const Bytes cipher = LevelCipher::Encrypt(plain, key);
      // Data is rounded up to whole words and one length word is added: 5 bytes make 2 + 1 words,
      // so 12 bytes.
      ASSERT_EQ(cipher.size(), 4 * ((length + 3) / 4 + 1)) << "length " << length;
      const std::optional<Bytes> back = LevelCipher::Decrypt(cipher, key);
      ASSERT_TRUE(back.has_value()) << "key " << keyLength << " length " << length;
      ASSERT_EQ(*back, plain) << "key " << keyLength << " length " << length;
    }
  }
}

TEST(LevelCipher, InteroperatesWithOtherXxteaImplementationsOfTheSameFraming) {
  // Produced by a general-purpose XXTEA library that appends the length word and
  // fits the key to 16 bytes the same way.
  const std::string text =
      "Hello World! \xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\xAD\xE5\x9B\xBD"
      "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3\xEF\xBC\x81";
  // The text is 39 bytes, so it fills 10 words; with the length word that is 44 bytes, which
  // Base64 writes as 60 characters with one pad.
  const std::string cipher = "D4t0rVXUDl3bnWdERhqJmFIanfn/6zAxAY9jD6n9MSMQNoD8TOS4rHHcGuE=";
  EXPECT_EQ(LevelCipher::EncryptToBase64String(text, "1234567890"), cipher);
  EXPECT_EQ(LevelCipher::DecryptBase64StringToString(cipher, "1234567890"), text);
  // All four enciphering forms agree.
  const Bytes textBytes = FromText(text);
  const Bytes keyBytes = FromText("1234567890");
  EXPECT_EQ(LevelCipher::EncryptToBase64String(textBytes, keyBytes), cipher);
  EXPECT_EQ(LevelCipher::EncryptToBase64String(textBytes, "1234567890"), cipher);
  EXPECT_EQ(LevelCipher::EncryptToBase64String(text, keyBytes), cipher);
  EXPECT_EQ(LevelCipher::DecryptBase64StringToString(cipher, keyBytes), text);
  EXPECT_EQ(LevelCipher::DecryptToString(Base64Decode(cipher), keyBytes), text);
}

TEST(LevelCipher, CipherLengthIsOneWordMoreThanTheData) {
  const Bytes key = FromText(build::kLevelKey);
  // The size depends on the data length alone: 1, 3 and 4 bytes all fit one data word, while a
  // fifth byte opens a second.
  for (auto [plain, cipher] : {std::pair{1u, 8u}, {3u, 8u}, {4u, 8u}, {5u, 12u}, {8u, 12u}, {100u, 104u}}) {
    EXPECT_EQ(LevelCipher::Encrypt(Bytes(plain, 0x41), key).size(), cipher) << plain;
  }
  // Five bytes: three words, twelve cipher bytes, sixteen Base64 characters.
  EXPECT_EQ(LevelCipher::EncryptToBase64String(std::string_view("abcde"), key).size(), 16u);
}

// Empty data gets no length word, so the size formula used for other lengths does not hold here.
// That is why the round-trip loop starts at length 1.
TEST(LevelCipher, EmptyIsKeptEmptyAndIsNotNoResult) {
  EXPECT_TRUE(LevelCipher::Encrypt(Bytes{}, Bytes{}).empty());
  EXPECT_EQ(LevelCipher::EncryptToBase64String(std::string_view(""), "k"), "");
  const std::optional<Bytes> empty = LevelCipher::Decrypt(Bytes{}, "k");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(LevelCipher::DecryptBase64StringToString("", "k"), "");
  // White space decodes to zero bytes, so this takes the same path as the empty text.
  EXPECT_EQ(LevelCipher::DecryptBase64StringToString(" \r\n", "k"), "");
}

TEST(LevelCipher, KeyIsFittedToSixteenBytes) {
  const Bytes plain = FromText("{\"no\":1,\"map\":[]}");
  const Bytes k11 = FromText("elevenbytes");
  Bytes k11Padded = k11;
  k11Padded.resize(16, 0);
  EXPECT_EQ(LevelCipher::Encrypt(plain, k11), LevelCipher::Encrypt(plain, k11Padded));
  EXPECT_EQ(LevelCipher::Encrypt(plain, k11), LevelCipher::Encrypt(plain, "elevenbytes"));
  EXPECT_EQ(LevelCipher::Encrypt(plain, Bytes{}), LevelCipher::Encrypt(plain, Bytes(16, 0)));
  const Bytes k20a = FromText("0123456789abcdefXXXX");
  const Bytes k20b = FromText("0123456789abcdefYYYY");
  // The two keys differ only after their sixteenth byte, and that part is dropped.
  EXPECT_EQ(LevelCipher::Encrypt(plain, k20a), LevelCipher::Encrypt(plain, k20b));
  // Without this, a cipher that ignored its key would pass the equalities above.
  EXPECT_NE(LevelCipher::Encrypt(plain, k11), LevelCipher::Encrypt(plain, k20a));
}

TEST(LevelCipher, ShortInputIsReadAsItsOwnLengthWord) {
  // One word: no block step, the word itself is the length; only 0 is valid.
  const std::optional<Bytes> zero = LevelCipher::Decrypt(Bytes{0, 0, 0, 0}, "any key");
  ASSERT_TRUE(zero.has_value());
  EXPECT_TRUE(zero->empty());
  EXPECT_TRUE(LevelCipher::Decrypt(Bytes{0}, "any key").has_value());  // zero-filled to one word
  EXPECT_FALSE(LevelCipher::Decrypt(Bytes{1}, "any key").has_value());
  // Words are little-endian, so the last byte is the highest one and this reads as 0x80000000.
  EXPECT_FALSE(LevelCipher::Decrypt(Bytes{0, 0, 0, 0x80}, "any key").has_value());  // negative
}

// An independent block encipher in the classic reference form, checked below
// against published known-answer vectors; it lets a test forge any word frame.
void ReferenceBlockEncipher(std::vector<std::uint32_t>& v, const std::uint32_t k[4]) {
  // The vector must not be empty: the round count divides by n, and the last word is read before
  // the loop.
  const std::uint32_t n = static_cast<std::uint32_t>(v.size());
  // Short blocks get more rounds: 2 words take 32, 60 words take 6. z starts as the last word
  // because the block is treated as a ring and that word is the left neighbour of the first.
  std::uint32_t rounds = 6 + 52 / n, sum = 0, z = v[n - 1], y;
  do {
    sum += 0x9E3779B9u;
    const std::uint32_t e = (sum >> 2) & 3;
    for (std::uint32_t p = 0; p < n; ++p) {
      // For the last word this wraps to v[0], which has already been changed in this round;
      // deciphering has to undo the words in the opposite order.
      y = v[(p + 1) % n];
      // The right side uses the old z, then z takes the new v[p] and so becomes the left neighbour
      // for the next word.
      z = v[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
    }
  } while (--rounds);
}

// The words are taken by value, so the caller's plain frame stays intact and can be reused with
// another length word.
Bytes ForgedCipher(std::vector<std::uint32_t> words, const std::uint32_t k[4]) {
  ReferenceBlockEncipher(words, k);
  Bytes out;
  // Writes each word lowest byte first, the order the cipher reads them in: 0x61626364 becomes 64
  // 63 62 61.
  for (std::uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  return out;
}

TEST(LevelCipher, ReferenceBlockCipherMatchesKnownAnswers) {
  const std::uint32_t zero[4] = {0, 0, 0, 0};
  std::vector<std::uint32_t> a = {0, 0};
  ReferenceBlockEncipher(a, zero);
  EXPECT_EQ(a, (std::vector<std::uint32_t>{0x053704AB, 0x575D8C80}));
  std::vector<std::uint32_t> b = {0x01020304, 0x05060708};
  ReferenceBlockEncipher(b, zero);
  EXPECT_EQ(b, (std::vector<std::uint32_t>{0xE6911910, 0x0C35DCDA}));
}

TEST(LevelCipher, LengthWordMustEndInsideTheLastDataWord) {
  // The key text packed lowest byte first and zero-filled to four words, matching what the cipher
  // makes of the string passed to Decrypt below.
  const std::uint32_t k[4] = {0x76656C65, 0x79626E65, 0x00736574, 0};  // "elevenbytes"
  for (std::uint32_t n : {2u, 3u, 5u, 60u}) {
    std::vector<std::uint32_t> frame(n, 0x61626364);
    // n counts the length word too, leaving 4n - 4 data bytes, of which up to three may be
    // padding. For n = 3 the valid lengths are 5 to 8.
    const std::uint32_t lo = 4 * n - 7, hi = 4 * n - 4;
    // Tries both edges and one step beyond each, then huge values that would slip through if the
    // check used signed numbers or let a rounding sum wrap round.
    for (std::uint32_t m : {lo - 1, lo, hi, hi + 1, 0xFFFFFFFFu, 0x80000000u}) {
      frame.back() = m;
      const std::optional<Bytes> plain = LevelCipher::Decrypt(ForgedCipher(frame, k), "elevenbytes");
      const bool valid = m >= lo && m <= hi;
      ASSERT_EQ(plain.has_value(), valid) << "n " << n << " length word " << m;
      if (valid) {
        EXPECT_EQ(plain->size(), m);
      }
    }
  }
}

TEST(LevelCipher, PartialLastWordIsZeroFilledBeforeTheCheck) {
  // Find a cipher text whose last byte is zero: without that byte it must
  // decipher exactly as before, since the missing byte is filled with zero.
  const Bytes key = FromText("elevenbytes");
  bool found = false;
  // About one cipher text in 256 should end in zero, so this range is ample. The seed fits in the
  // two bytes appended below, which makes each plain text different.
  for (std::uint32_t seed = 0; seed < 20000 && !found; ++seed) {
    Bytes plain = FromText("level!");
    plain.push_back(static_cast<std::uint8_t>(seed));
    plain.push_back(static_cast<std::uint8_t>(seed >> 8));
    const Bytes cipher = LevelCipher::Encrypt(plain, key);
    if (cipher.back() != 0) continue;
    found = true;
    const Bytes trimmed(cipher.begin(), cipher.end() - 1);
    EXPECT_EQ(LevelCipher::Decrypt(trimmed, key), plain);
    EXPECT_EQ(LevelCipher::DecryptBase64String(Base64Encode(trimmed), key), plain);
  }
  // Fails the test if no such cipher text turned up, since the checks in the loop would then never
  // have run.
  EXPECT_TRUE(found);
  // A partial single word is the length word itself.
  EXPECT_TRUE(LevelCipher::Decrypt(Bytes{0, 0, 0}, key).has_value());
  // Zero-filled, this reads as 65536, not zero.
  EXPECT_FALSE(LevelCipher::Decrypt(Bytes{0, 0, 1}, key).has_value());
}

TEST(LevelCipher, WrongKeyGivesNoResultAndTheTextFormsThrow) {
  const std::string level = R"({"no":7,"map":[{"values":[0,0,1,2]},{"values":[2,1,1,0]},{"values":[]}]})";
  const std::string key = build::kLevelKey;
  const std::string cipher = LevelCipher::EncryptToBase64String(level, key);
  EXPECT_EQ(LevelCipher::DecryptBase64StringToString(cipher, key), level);
  // The build key must have between 1 and 15 bytes for these cases to work: back() and front()
  // need a character, and an added "!" past the sixteenth byte would be dropped and leave the same
  // key.
  std::string lastChanged = key, firstChanged = key;
  lastChanged.back() ^= 1;
  firstChanged.front() ^= 0x20;
  for (const std::string& wrong : {lastChanged, firstChanged, std::string(), key + "!"}) {
    EXPECT_FALSE(LevelCipher::DecryptBase64String(cipher, wrong).has_value()) << wrong;
    EXPECT_THROW(LevelCipher::DecryptBase64StringToString(cipher, wrong), std::runtime_error) << wrong;
    EXPECT_THROW(LevelCipher::DecryptToString(Base64Decode(cipher), wrong), std::runtime_error) << wrong;
  }
}

TEST(LevelCipher, MalformedBase64ThrowsBeforeDeciphering) {
  // The exception type tells the failures apart: unreadable Base64 gives invalid_argument, while a
  // failed decipher in the text forms gives runtime_error.
  EXPECT_THROW(LevelCipher::DecryptBase64String("abc*", "k"), std::invalid_argument);
  EXPECT_THROW(LevelCipher::DecryptBase64StringToString("abc", "k"), std::invalid_argument);
}

TEST(LevelCipher, InvalidUtf8BecomesReplacementCharacters) {
  const Bytes plain = {'o', 'k', 0xFF, 'x', 0xC3};  // a stray byte and a truncated pair
  // The cipher carries the bytes unchanged; replacement happens only on turning them into text, so
  // the result is longer than the 5 bytes enciphered.
  const std::string text = LevelCipher::DecryptToString(LevelCipher::Encrypt(plain, "k"), "k");
  EXPECT_EQ(text, "ok\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(Base64, EncodesPerTheStandardAndSkipsWhiteSpace) {
  // The last pair reaches the two alphabet characters that are not letters or digits: its first
  // two six-bit groups are 62 and 63, written + and /.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF", "+/8="},
  };
  for (auto [plain, text] : cases) {
    EXPECT_EQ(Base64Encode(FromText(plain)), text) << plain;
    EXPECT_EQ(Base64Decode(text), FromText(plain)) << text;
  }
  EXPECT_EQ(Base64Decode(" Zm9v\r\nYmE=\t\n"), FromText("fooba"));
  EXPECT_EQ(Base64Decode("Z m 9 v Y g = ="), FromText("foob"));
  // Whole groups first, then a break in the middle, then whole groups again.
  EXPECT_EQ(Base64Decode("Zm9vYmFyZm9v\nYmFyZm9vYmE="), FromText("foobarfoobarfooba"));
  // The fault sits in the fourth group, so it must be caught even after several good groups have
  // been decoded.
  EXPECT_THROW(Base64Decode("Zm9vYmFyZm9vYm*y"), std::invalid_argument);
}

TEST(Base64, RejectsMalformedText) {
  // Besides bad lengths, characters and padding, this covers unused bits that are not zero: in
  // "Zh==" the h is 33, whose low four bits belong to no byte, so "Zg==" is the only accepted
  // spelling of that byte.
  for (const char* bad :
       {"Zg", "Zg=", "Zm9", "Z===", "Zg==Zg==", "Zg=a", "Zm9v!", "Zm-v", "Zm9v_A==", "Zh==", "Zm9=", "=Zm9", "Zm=A",
        "\xC3\xA9"
        "AAA"}) {
    EXPECT_THROW(Base64Decode(bad), std::invalid_argument) << bad;
  }
}

TEST(Utf8, ReplacesEachIllFormedSubpart) {
  // One replacement stands for the longest start of a valid sequence, otherwise for a single byte.
  // E2 82 could begin a character and gives one; ED cannot be followed by A0, so ED A0 80 gives
  // three.
  const std::pair<std::string, std::string> cases[] = {
      {"plain \xE2\x82\xAC \xF0\x9F\x98\x80", "plain \xE2\x82\xAC \xF0\x9F\x98\x80"},  // valid stays
      {"\x80", "\xEF\xBF\xBD"},                                                        // lone continuation
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                        // overlong
      {"\xE2\x82", "\xEF\xBF\xBD"},                                                    // truncated
      {"\xE2\x82x", "\xEF\xBF\xBDx"},                                                  // truncated before ASCII
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                        // encoded surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},        // above U+10FFFF
      {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Long ASCII runs around the faults, read eight bytes at a time.
      {"abcdefghij\x80klmnopqrstuvwxyz\xE2\x82", "abcdefghij\xEF\xBF\xBDklmnopqrstuvwxyz\xEF\xBF\xBD"},
      {"0123456789abcdef\xC3\xA9", "0123456789abcdef\xC3\xA9"},
  };
  for (const auto& [in, expected] : cases) {
    EXPECT_EQ(SanitizeUtf8(in), expected) << in;
  }
  // A text cut inside a sequence ends there, whatever bytes lie past its end.
  const std::string whole = "ab\xE2\x82\xAC";
  // The view ends after E2 82 while AC still follows in memory; reading past the end would wrongly
  // complete the character.
  EXPECT_EQ(SanitizeUtf8(std::string_view(whole).substr(0, 4)), "ab\xEF\xBF\xBD");
}

}  // namespace
}  // namespace decant
