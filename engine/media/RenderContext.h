#pragma once
// One SDL renderer (window or offscreen surface) plus the GPU copies of the
// textures drawn with it, and the list of triangles that makes up a frame.
#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/media/Image.h"
#include "engine/media/Sprite.h"

namespace engine {

/// What one frame draws, in order: runs of triangles that share a texture,
/// and two cheaper forms the software renderer handles much faster, used for
/// upright quads: plain colour rectangles, and texture copies.
class DrawList {
 public:
  struct Command {
    enum class Kind { Triangles, Fill, Copy } kind = Kind::Triangles;
    Texture texture;      // Triangles, Copy; empty for plain colour triangles
    int firstIndex = 0;   // Triangles
    int indexCount = 0;   // Triangles
    SDL_FRect dst{};      // Fill, Copy (screen pixels)
    SDL_Rect src{};       // Copy (texture pixels)
    SDL_Color color{};    // Fill, Copy (tint)
  };

  void Clear();
  /// Adds a textured (or, with an empty texture, plain) quad; corners in
  /// screen pixels in the order bottom-left, bottom-right, top-right, top-left,
  /// uv likewise.
  void AddQuad(const Texture& texture, const SDL_FPoint pos[4], const SDL_FPoint uv[4], SDL_Color color);

  const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<Command>& commands() const { return commands_; }
  bool empty() const { return commands_.empty(); }
  /// A digest of everything drawn (positions, colours, uvs, textures): equal
  /// digests mean the same picture.
  std::uint64_t Digest() const;

 private:
  Command& Triangles(const Texture& texture);
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Command> commands_;
};

class RenderContext {
 public:
  /// Wraps a renderer; with `owned` the context destroys it at the end.
  explicit RenderContext(SDL_Renderer* renderer, bool owned = false);
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  SDL_Renderer* sdl() const { return renderer_; }
  /// Size of the current output (window or render target) in pixels.
  int width() const;
  int height() const;

  void Clear(SDL_Color color);
  void Submit(const DrawList& list);
  /// Clears and submits one frame. On the software renderer the picture of
  /// a start of the frame that has not changed for a few frames is kept and
  /// copied back instead of drawn again (same pixels).
  void Draw(SDL_Color clear, const DrawList& list);
  /// Reads back the current output as RGBA (call before presenting).
  Image ReadPixels() const;

  /// This context's GPU copy of the texture, uploaded on first use.
  SDL_Texture* TextureFor(const Texture& texture);

  /// A copy of the texture with the tint multiplied in (software renderer).
  SDL_Texture* TintedTextureFor(const Texture& texture, SDL_Color tint);
  /// The `src` part of the (tinted) texture stretched to width x height the
  /// way the software renderer stretches it, once the same copy has been
  /// drawn in an earlier frame; nullptr until then (software renderer).
  SDL_Texture* ScaledTextureFor(const Texture& texture, SDL_Color tint, const SDL_Rect& src, int width, int height);

  /// Drops the GPU copies of a texture from every live context.
  static void ForgetTexture(std::uint64_t id);

 private:
  struct TintKey {
    std::uint64_t texture;
    std::uint32_t tint;
    bool truncate;
    bool operator==(const TintKey&) const = default;
  };
  struct TintKeyHash {
    std::size_t operator()(const TintKey& k) const {
      return std::hash<std::uint64_t>()((k.texture * 31 + k.tint) * 2 + (k.truncate ? 1 : 0));
    }
  };
  /// Tinted copy; `truncate` rounds channel products down, as the software
  /// triangle filler does with vertex colours.
  SDL_Texture* TintedTextureFor(const Texture& texture, SDL_Color tint, bool truncate);
  /// Software renderer: textured triangles in one colour drawn from a copy of
  /// the texture with that colour applied (same pixels, no per-pixel
  /// modulation). False when the colours differ or nothing was drawn.
  bool DrawPreModulated(const DrawList& list, const DrawList::Command& c);
  std::vector<SDL_Vertex> scratch_;
  /// Software renderer: an opaque picture of one colour at least width x
  /// height, in the output's format; nullptr for very large rectangles.
  SDL_Texture* SolidTextureFor(SDL_Color color, int width, int height);
  struct Solid {
    SDL_Texture* texture;
    int width, height;
    std::uint64_t lastUse;
  };
  static constexpr std::size_t kMaxSolidPixels = 256u * 1024u;
  static constexpr std::size_t kMaxSolid = 64;
  std::unordered_map<std::uint32_t, Solid> solid_;
  struct Tinted {
    SDL_Texture* texture;
    std::uint64_t lastUse;  // the Submit that last drew it
  };
  static constexpr std::size_t kMaxTinted = 128;
  struct ScaleKey {
    std::uint64_t texture;
    std::uint32_t tint;
    int sx, sy, sw, sh, w, h;
    bool operator==(const ScaleKey&) const = default;
  };
  struct ScaleKeyHash {
    std::size_t operator()(const ScaleKey& k) const;
  };
  struct Scaled {
    SDL_Texture* texture;  // nullptr: seen once, not made yet
    std::uint64_t lastUse;
  };
  // Pixels kept in stretched copies (a few screens).
  static constexpr std::size_t kMaxScaledPixels = 4u << 20;
  static constexpr std::size_t kMaxScaled = 256;
  SDL_Texture* Upload(const Image& img);
  /// The texture's picture with the tint multiplied in.
  static Image Tint(const Image& src, SDL_Color tint, bool truncate = false);
  /// Every pixel fully opaque.
  static bool Opaque(const Image& img);
  /// Drops the stretched copies the current frame has not drawn.
  void DropScaledUnusedThisFrame();
  void BeginFrame();
  /// Submits commands [begin, end) of the list.
  void Run(const DrawList& list, std::size_t begin, std::size_t end);
  /// Keeps the current output as the picture of the frame's first `length` commands.
  void KeepPrefixPicture(std::size_t length, std::uint64_t digest);
  void DropPrefixPicture();

  SDL_Renderer* renderer_ = nullptr;
  bool owned_ = false;
  bool software_ = false;
  std::unordered_map<std::uint64_t, SDL_Texture*> textures_;
  std::unordered_map<TintKey, Tinted, TintKeyHash> tinted_;
  std::unordered_map<ScaleKey, Scaled, ScaleKeyHash> scaled_;
  std::size_t scaledPixels_ = 0;
  bool unscaledOutput_ = true;
  // The kept start of the frame: its picture, how many commands, their digest.
  SDL_Texture* prefixPicture_ = nullptr;
  std::size_t prefixLength_ = 0;
  std::uint64_t prefixDigest_ = 0;
  std::size_t lastSame_ = 0;
  std::vector<std::uint64_t> digests_, lastDigests_;
  std::uint64_t submitCount_ = 0;
};

/// SDL colour from a 0..1 colour, alpha multiplied by `alpha`.
SDL_Color ToSdlColor(const Color& c, float alpha = 1.0f);

}  // namespace engine

namespace engine::detail {

/// Emits a sprite over the local rectangle (x0, y0)-(x1, y1) (y up) as one quad,
/// or as nine quads when `localBorder` is set (its strips keep their local size,
/// cut from the texture by `pixelBorder`). `map` turns a local point into
/// screen pixels.
template <class Map>
void EmitSprite(DrawList& out, const Texture& tex, float x0, float y0, float x1, float y1, SpriteBorder localBorder,
                SpriteBorder pixelBorder, bool flipX, bool flipY, SDL_Color color, Map map) {
  const float tw = tex ? static_cast<float>(tex.width()) : 1.0f;
  const float th = tex ? static_cast<float>(tex.height()) : 1.0f;
  float xs[4], ys[4], us[4], vs[4];
  int nx = 1, ny = 1;
  xs[0] = x0;
  ys[0] = y0;
  us[0] = 0.0f;
  vs[0] = 1.0f;
  if (localBorder.any()) {
    const float w = x1 - x0, h = y1 - y0;
    float l = localBorder.left, r = localBorder.right, b = localBorder.bottom, t = localBorder.top;
    if (l + r > w && l + r > 0) { const float k = w / (l + r); l *= k; r *= k; }
    if (b + t > h && b + t > 0) { const float k = h / (b + t); b *= k; t *= k; }
    xs[1] = x0 + l; xs[2] = x1 - r;
    us[1] = pixelBorder.left / tw; us[2] = 1.0f - pixelBorder.right / tw;
    ys[1] = y0 + b; ys[2] = y1 - t;
    vs[1] = 1.0f - pixelBorder.bottom / th; vs[2] = pixelBorder.top / th;
    nx = ny = 3;
  }
  xs[nx] = x1;
  us[nx] = 1.0f;
  ys[ny] = y1;
  vs[ny] = 0.0f;
  if (flipX) for (int i = 0; i <= nx; ++i) us[i] = 1.0f - us[i];
  if (flipY) for (int i = 0; i <= ny; ++i) vs[i] = 1.0f - vs[i];
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      SDL_FPoint pos[4] = {map(xs[i], ys[j]), map(xs[i + 1], ys[j]), map(xs[i + 1], ys[j + 1]), map(xs[i], ys[j + 1])};
      SDL_FPoint uv[4] = {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
      out.AddQuad(tex, pos, uv, color);
    }
  }
}

}  // namespace engine::detail
