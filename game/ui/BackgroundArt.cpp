/*
 * Paints a vertical gradient into a small image at run time and registers it as a sprite under a
 * name. Both public functions go through Gradient, which returns the registered sprite when the
 * name is already known and paints only on the first request.
 */
#include "game/ui/BackgroundArt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/media/Image.h"
#include "game/ui/UiKit.h"

namespace decant {

namespace {

// The gradient's rows from `from` to `to` (fractions of its full height).
engine::Sprite Gradient(const std::string& name, float from, float to, int height) {
  // The name is the whole key: a call with a known name ignores the other arguments, so each
  // combination of range and height needs its own name.
  if (engine::Sprites::Exists(name)) return engine::Sprites::Get(name);
  const engine::Color top = ui_kit::Colour("backgroundTop", "#1B2A4A");
  const engine::Color bottom = ui_kit::Colour("backgroundBottom", "#3A1F5C");
  engine::Image img(90, height);
  for (int y = 0; y < img.height(); ++y) {
    // Row 0 gets `from` and the last row gets `to`. The floor of 1 keeps a one-row image from
    // dividing by zero.
    const float t = from + (to - from) * static_cast<float>(y) / static_cast<float>(std::max(1, img.height() - 1));
    const engine::Color c = engine::Lerp(top, bottom, t);
    const std::uint8_t px[4] = {static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
                                static_cast<std::uint8_t>(c.b * 255), 255};
    // Built before the first frame: rows are written directly, not pixel by checked pixel.
    std::uint8_t* row = img.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(img.pitch());
    for (int x = 0; x < img.width(); ++x) std::memcpy(row + static_cast<std::size_t>(x) * 4, px, 4);
  }
  engine::Sprite sprite = engine::Sprite::Create(engine::MakeTexture(std::move(img)), 16.0f, {}, name);
  engine::Sprites::Register(name, sprite);
  return sprite;
}

}  // namespace

engine::Sprite BackgroundSprite() {
  return Gradient("ui_background", 0.0f, 1.0f, 160);
}

engine::Sprite BackgroundTopBand(float fraction) {
  fraction = std::clamp(fraction, 0.01f, 1.0f);
  // The rounded percent forms the name, so 0.25 and 0.254 share one sprite. At 25 percent the band
  // has 40 rows, matching the full gradient's 160; the floor of 2 leaves a row for each end.
  const int percent = static_cast<int>(fraction * 100.0f + 0.5f);
  return Gradient("ui_background_top" + std::to_string(percent), 0.0f, fraction, std::max(2, percent * 160 / 100));
}

}  // namespace decant
