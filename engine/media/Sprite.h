#pragma once
// Textures (pictures the renderer uploads on first use) and sprites (a texture
// with a world size and optional nine-slice borders), looked up by name.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Math.h"
#include "engine/media/Image.h"

namespace engine {

namespace detail {
/// Shared, immutable picture behind a Texture. Every render context keeps its
/// own GPU copy, keyed by `id`, and drops it when this goes away.
/// A lazy texture makes its pixels the first time they are read.
struct TextureData {
  std::uint64_t id = 0;
  int width = 0, height = 0;
  TextureData(std::uint64_t i, Image img);
  TextureData(std::uint64_t i, int w, int h, std::function<Image()> make);
  ~TextureData();
  TextureData(const TextureData&) = delete;
  TextureData& operator=(const TextureData&) = delete;
  /// The pixels (made now if they were not yet).
  const Image& image() const;
  /// Every pixel is opaque white: drawing it is drawing plain colour.
  bool plainWhite() const;
  /// Kept for the program's life (a cached sprite's picture).
  mutable std::atomic<bool> longLived{false};
  /// The pixels are made (always, but for a lazy texture not yet drawn).
  bool made() const { return ready_.load(std::memory_order_acquire); }

 private:
  void Ensure() const;
  void Keep(Image img) const;
  mutable std::once_flag made_;
  mutable std::function<Image()> make_;
  mutable Image image_;
  mutable bool plainWhite_ = false;
  mutable std::atomic<bool> ready_{false};
};
}  // namespace detail

/// Handle to a picture that can be drawn. Cheap to copy; empty by default.
class Texture {
 public:
  Texture() = default;
  explicit operator bool() const { return data_ != nullptr; }
  int width() const { return data_ ? data_->width : 0; }
  int height() const { return data_ ? data_->height : 0; }
  /// The pixels; an empty picture for an empty handle.
  const Image& image() const;
  std::uint64_t id() const { return data_ ? data_->id : 0; }
  const detail::TextureData* data() const { return data_.get(); }
  /// Every pixel is opaque white (tinting it gives a plain colour).
  bool plainWhite() const { return data_ && data_->plainWhite(); }
  /// A picture kept for the program's life (the sprite cache's): a GPU
  /// renderer gives it a place in a shared atlas, so pictures drawn one after
  /// another go in one call.
  bool longLived() const { return data_ && data_->longLived.load(std::memory_order_relaxed); }
  friend bool operator==(const Texture& a, const Texture& b) { return a.data_ == b.data_; }

 private:
  friend Texture MakeTexture(Image);
  friend Texture MakeLazyTexture(int, int, std::function<Image()>);
  std::shared_ptr<const detail::TextureData> data_;
};

/// Nine-slice borders in texture pixels: these strips keep their size when the
/// sprite is stretched (rounded corners stay round).
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

/// A texture with a size in world units (pixels / pixelsPerUnit). Empty by default.
class Sprite {
 public:
  Sprite() = default;
  static Sprite Create(Texture texture, float pixelsPerUnit = 100.0f, SpriteBorder border = {}, std::string name = {});

  explicit operator bool() const { return data_ != nullptr; }
  const Texture& texture() const;
  const std::string& name() const;
  float pixelsPerUnit() const;
  SpriteBorder border() const;
  /// Natural size in world units.
  Vec2 size() const;
  /// Half of size(): the extents of the sprite's own bounds around its centre.
  Vec2 extents() const { return size() * 0.5f; }
  friend bool operator==(const Sprite& a, const Sprite& b) { return a.data_ == b.data_; }

 private:
  struct Data {
    Texture texture;
    float pixelsPerUnit = 100.0f;
    SpriteBorder border;
    std::string name;
  };
  std::shared_ptr<const Data> data_;
};

/// Makes a texture from a picture (it is uploaded to the renderer on first use).
Texture MakeTexture(Image image);
/// A width x height texture whose pixels `make` draws the first time they are
/// needed (usually when it is first drawn), for pictures that may never show.
/// Throws std::invalid_argument for negative sizes or no `make`; reading the
/// pixels throws std::logic_error when `make` draws another size.
Texture MakeLazyTexture(int width, int height, std::function<Image()> make);

namespace Textures {
/// Image -> drawable texture.
Texture FromImage(Image image);
}  // namespace Textures

namespace Sprites {
/// The sprite of that name, made once and then cached: a procedural shape
/// listed in the assets' sprites/shapes.json ("square", "rounded_rect",
/// "circle", "tube", "glow", "rays", "liquid_floor", ...), else the picture
/// sprites/<name>.png from the assets. Shapes are drawn finer on denser
/// screens (2x from 1080 x 1920 up; same world size), so they stay sharp.
/// Throws std::runtime_error when there is no such sprite.
Sprite Get(const std::string& name);
/// True when Get(name) would find a sprite.
bool Exists(const std::string& name);
/// Registers (or replaces) a sprite under a name.
void Register(const std::string& name, Sprite sprite);
/// Says the sprite's picture is kept for the program's life (in this cache, or
/// a cache of the caller's own): a GPU renderer gives it a place in its shared
/// atlas, so pictures drawn one after another go in one call, and uploads it
/// now if its pixels are made.
void Keep(const Sprite& sprite);
/// Forgets every cached sprite (tests; textures in use stay alive).
void ClearCache();
}  // namespace Sprites

}  // namespace engine
