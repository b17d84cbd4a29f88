// Feeds arbitrary bytes to the level loading steps: Base64 decoding, deciphering
// and level parsing, alone and chained, and checks the round-trip invariants.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/Base64.h"
#include "game/data/Level.h"
#include "game/data/LevelCipher.h"
#include "game/data/Utf8.h"

namespace {

constexpr std::string_view kKey = "fuzz-key";

void Check(bool ok) {
  if (!ok) std::abort();
}

void ParseLevel(std::string_view json) {
  try {
    const decant::Level level = decant::ParseLevelJson(json, "fuzz");
    // A record that parsed writes back to JSON that parses to the same record.
    const std::string again = decant::LevelToJson(level);
    Check(decant::LevelToJson(decant::ParseLevelJson(again, "fuzz")) == again);
    // Each tube's colour runs cover its layers exactly, in order, with no two
    // neighbouring runs of the same colour.
    const std::vector<decant::LiquidRuns> runsByTube = level.TubeContents();
    Check(runsByTube.size() == level.map->size());
    for (std::size_t t = 0; t < runsByTube.size(); ++t) {
      const std::vector<std::int32_t>& layers = (*level.map)[t].entries();
      std::size_t at = 0;
      for (const decant::LiquidRun& run : runsByTube[t]) {
        Check(run.amount >= 1.0f && at + static_cast<std::size_t>(run.amount) <= layers.size());
        Check(at == 0 || layers[at - 1] != run.colorId);
        for (std::size_t end = at + static_cast<std::size_t>(run.amount); at < end; ++at) {
          Check(layers[at] == run.colorId);
        }
      }
      Check(at == layers.size());
    }
  } catch (const std::invalid_argument&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Base64 text: decoding either fails cleanly or re-encodes to the same data.
  try {
    const decant::Bytes decoded = decant::Base64Decode(text);
    Check(decant::Base64Decode(decant::Base64Encode(decoded)) == decoded);
  } catch (const std::invalid_argument&) {
  }
  Check(decant::Base64Decode(decant::Base64Encode(bytes)) == decant::Bytes(bytes.begin(), bytes.end()));

  // UTF-8 decoding always gives well-formed text, which it leaves alone.
  const std::string clean = decant::DecodeUtf8(bytes);
  Check(decant::SanitizeUtf8(clean) == clean);

  // Arbitrary cipher text under the level key; then the input as a plaintext.
  if (std::optional<decant::Bytes> plain = decant::LevelCipher::Decrypt(bytes, kKey)) {
    ParseLevel(decant::DecodeUtf8(*plain));
  }
  const decant::Bytes cipher = decant::LevelCipher::Encrypt(bytes, kKey);
  Check(decant::LevelCipher::Decrypt(cipher, kKey) == decant::Bytes(bytes.begin(), bytes.end()));

  // The whole level path, on the text as an asset and as the JSON it hides.
  try {
    ParseLevel(decant::LevelCipher::DecryptBase64StringToString(text, kKey));
  } catch (const std::invalid_argument&) {
  } catch (const std::runtime_error&) {
  }
  ParseLevel(decant::LevelCipher::DecryptBase64StringToString(decant::Base64Encode(cipher), kKey));
  ParseLevel(text);
  return 0;
}
