/*
 * Blends rotations and colours by a factor clamped to 0..1, and converts hex colour text to float
 * channels.
 */
#include "engine/core/Math.h"

#include <stdexcept>
#include <string>

namespace engine {

Quat Nlerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation, so b is flipped when it lies in the opposite half.
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;  // shorter arc
  const Quat q{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
               a.w + (sign * b.w - a.w) * t};
  return q.Normalized();
}

Color Color::FromHex(std::string_view hex) {
  // Kept because the '#' is stripped from hex below, while errors quote the full text.
  const std::string original(hex);
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) throw std::invalid_argument("bad colour text: \"" + original + "\"");
  auto nibble = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("bad colour text: \"" + original + "\"");
  };
  // Two digits form one byte scaled to 0..1: "80" gives 8 * 16 + 0 = 128, about 0.502.
  auto channel = [&](std::size_t i) { return static_cast<float>(nibble(hex[i]) * 16 + nibble(hex[i + 1])) / 255.0f; };
  Color c{channel(0), channel(2), channel(4), 1.0f};
  if (hex.size() == 8) c.a = channel(6);
  return c;
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
