#pragma once
// Drawing a frame: the list of quads that makes it up, and the context that
// turns it into pixels, either our own rasterizer writing straight into a
// 32-bit surface (the window's or an offscreen one) and drawing again only
// what changed since the last frame, or an SDL renderer (a GPU device).
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/media/DirtyRegion.h"
#include "engine/media/Image.h"
#include "engine/media/Raster.h"
#include "engine/media/Sprite.h"
#include "engine/media/TextureAtlas.h"
#include "engine/media/Underlay.h"

namespace engine {

/// What one frame draws, in order: runs of quads (as triangles) that share a
/// texture, two simpler forms used for upright quads (plain colour
/// rectangles, and texture copies), and plain convex polygons.
class DrawList {
 public:
  struct Command {
    enum class Kind { Triangles, Fill, Copy, Polygon } kind = Kind::Triangles;
    Texture texture;      // Triangles, Copy; empty for plain colour triangles
    int firstIndex = 0;   // Triangles, Polygon (a fan from its first corner)
    int indexCount = 0;   // Triangles (six a quad), Polygon
    int firstVertex = 0;  // Polygon: its corners, in order
    int vertexCount = 0;  // Polygon
    SDL_FRect dst{};      // Fill, Copy (screen pixels)
    SDL_Rect src{};       // Copy (texture pixels)
    SDL_Color color{};    // Fill, Copy (tint)
  };

  void Clear();
  /// Edges of a quad (bit i: from corner i to the next) drawn anti-aliased
  /// when turned; edges shared with a neighbouring piece (nine-slice) are not.
  static constexpr std::uint8_t kAllEdges = 0xF;
  /// Adds a textured (or, with an empty texture, plain) quad; corners in
  /// screen pixels in the order bottom-left, bottom-right, top-right, top-left,
  /// uv likewise.
  void AddQuad(const Texture& texture, const SDL_FPoint pos[4], const SDL_FPoint uv[4], SDL_Color color,
               std::uint8_t smoothEdges = kAllEdges);
  /// Adds a filled convex polygon of `count` corners (screen pixels, in order
  /// round the outline, either way, at most raster::kMaxPolygonPoints); fewer
  /// than three corners, or more than that, add nothing.
  void AddPolygon(const SDL_FPoint* pos, int count, SDL_Color color);

  const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  /// Per vertex: for a quad's first corner, its smooth edges.
  const std::vector<std::uint8_t>& edges() const { return edges_; }
  const std::vector<Command>& commands() const { return commands_; }
  bool empty() const { return commands_.empty(); }
  /// A digest of everything drawn (positions, colours, uvs, textures): equal
  /// digests mean the same picture.
  std::uint64_t Digest() const;

 private:
  Command& Triangles(const Texture& texture);
  std::vector<SDL_Vertex> vertices_;
  std::vector<std::uint8_t> edges_;
  std::vector<int> indices_;
  std::vector<Command> commands_;
};

class RenderContext {
 public:
  /// Draws with our rasterizer into `surface` (not owned; 32 bits a pixel in
  /// one of the orders CanDrawInto accepts, else std::invalid_argument).
  explicit RenderContext(SDL_Surface* surface);
  /// Draws through an SDL renderer; with `owned` the context destroys it at
  /// the end.
  explicit RenderContext(SDL_Renderer* renderer, bool owned = false);
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  /// Pixel layouts the rasterizer writes: 32 bits, 8 a channel, red and
  /// blue in the low and third bytes (either way round).
  static bool CanDrawInto(const SDL_PixelFormat* format);

  /// The SDL renderer, or nullptr when drawing into a surface.
  SDL_Renderer* sdl() const { return renderer_; }
  /// The surface drawn into, or nullptr with an SDL renderer.
  SDL_Surface* surface() const { return surface_; }
  /// Draws into another surface from now on (the window's after a resize);
  /// the next frame is drawn whole.
  void SetSurface(SDL_Surface* surface);
  /// Size of the current output (surface, window or render target) in pixels.
  int width() const;
  int height() const;

  /// Sets every pixel to the colour.
  void Clear(SDL_Color color);
  /// Draws the list over what is there, all of it.
  void Submit(const DrawList& list);
  /// One frame: cleared and drawn. Into a surface, only the parts where this
  /// frame differs from the last one drawn are drawn again (the very same
  /// pixels as drawing it all); changed() says where.
  void Draw(SDL_Color clear, const DrawList& list);
  /// The next Draw draws everything again (window exposed, picture lost).
  void Invalidate() { whole_ = true; }
  /// Smooth drawing (the default): anti-aliased edges on turned shapes,
  /// bilinear sampling of turned or stretched pictures, on either path. Off:
  /// the sharp picture (nearest texels, hard edges).
  void SetSmooth(bool smooth);
  bool smooth() const { return smooth_; }
  /// What the last Draw, Clear or Submit changed (what to present); nothing
  /// after a Draw of an unchanged frame.
  const std::vector<SDL_Rect>& changed() const { return changed_; }
  /// Reads back the current output as RGBA (with a renderer: before presenting).
  Image ReadPixels() const;
  /// Draw calls the last Submit or Draw made through the SDL renderer (0 on a surface).
  int lastDrawCalls() const { return drawCalls_; }

  /// Forgets what every live context keeps for a texture (its GPU copy, what
  /// is known about its pixels).
  static void ForgetTexture(std::uint64_t id);
  /// Every live context drawing smooth through an SDL renderer uploads the
  /// picture now (a cached sprite's, into the atlas), not in the first frame
  /// that shows it.
  static void UploadAhead(const Texture& texture);
  /// Atlas pages made so far (SDL renderer path).
  int atlasPages() const { return static_cast<int>(pages_.size()); }

 private:
  // Which command (and which quad of a triangle run) a piece of the frame is.
  struct PieceRef {
    std::uint32_t command;
    std::int32_t quad;  // first vertex index of the quad; -1: the whole command
  };
  raster::Target SurfaceTarget() const;
  raster::Source SourceFor(const Texture& texture);
  /// The frame's pieces that can show on screen, with digests and bounds.
  void Pieces(const DrawList& list, const raster::Rect& screen);
  /// The piece is an opaque box or picture over all of `r`.
  bool Covers(const DrawList& list, std::size_t piece, const raster::Rect& r);
  void DrawPiece(const raster::Target& t, const raster::Rect& clip, const DrawList& list, const PieceRef& ref);
  /// The clear colour and the first `count` pieces within `r`.
  void DrawPieces(const raster::Target& t, const raster::Rect& r, SDL_Color clear, const DrawList& list,
                  std::size_t count);
  /// How many of this frame's first pieces come from the kept picture under
  /// the change (0: none); starts keeping one where that pays.
  std::size_t Underlay(const raster::Rect& screen, const std::vector<raster::Rect>& dirty, std::uint64_t clear,
                       const raster::Target& t);
  void ChangedAll();
  // The SDL renderer path (RenderContextSdl.cpp). Where a picture's texture
  // coordinates lie in the texture it is drawn from: its own (0..1), or its
  // place in an atlas page.
  struct GpuPicture {
    SDL_Texture* texture = nullptr;
    float u0 = 0.0f, v0 = 0.0f, du = 1.0f, dv = 1.0f;
    bool uniformRows = false;  // each row one colour: drawn as colour bands
  };
  /// The picture's own texture (the sharp path, and pictures not in the atlas).
  SDL_Texture* TextureFor(const Texture& texture);
  /// What smooth drawing draws a picture from: a long-lived one's atlas place,
  /// plain colour (an empty texture) the atlas's white block, else its own.
  GpuPicture PictureFor(const Texture& texture);
  bool PlaceInAtlas(const Image& img, GpuPicture& out);
  void RendererSubmit(const DrawList& list);

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool owned_ = false;
  std::unordered_map<std::uint64_t, SDL_Texture*> textures_;  // renderer path
  std::unordered_map<std::uint64_t, GpuPicture> placed_;      // renderer path, smooth
  std::unique_ptr<AtlasPacker> packer_;
  std::vector<SDL_Texture*> pages_;
  GpuPicture white_;
  SDL_threadID thread_ = SDL_ThreadID();     // the one that may call the renderer
  std::vector<SDL_Vertex> featherVertices_;  // renderer path, smooth edges
  std::vector<int> featherIndices_;
  int drawCalls_ = 0;
  std::unordered_map<std::uint64_t, raster::Analysis> known_;  // texture id -> what is known of its pixels
  // The last frame drawn into the surface, and this one's pieces.
  std::vector<raster::Piece> lastPieces_, pieces_;
  std::vector<PieceRef> refs_;
  raster::Underlay underlay_;  // the lowest pieces' picture while changes lie above them
  std::size_t lastSamePrefix_ = 0;
  SDL_Color lastClear_{};
  int lastWidth_ = 0, lastHeight_ = 0;
  bool whole_ = true;
  bool smooth_ = true;
  std::vector<SDL_Rect> changed_;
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
    if (l + r > w && l + r > 0) {
      const float k = w / (l + r);
      l *= k;
      r *= k;
    }
    if (b + t > h && b + t > 0) {
      const float k = h / (b + t);
      b *= k;
      t *= k;
    }
    xs[1] = x0 + l;
    xs[2] = x1 - r;
    us[1] = pixelBorder.left / tw;
    us[2] = 1.0f - pixelBorder.right / tw;
    ys[1] = y0 + b;
    ys[2] = y1 - t;
    vs[1] = 1.0f - pixelBorder.bottom / th;
    vs[2] = pixelBorder.top / th;
    nx = ny = 3;
  }
  xs[nx] = x1;
  us[nx] = 1.0f;
  ys[ny] = y1;
  vs[ny] = 0.0f;
  if (flipX)
    for (int i = 0; i <= nx; ++i) us[i] = 1.0f - us[i];
  if (flipY)
    for (int i = 0; i <= ny; ++i) vs[i] = 1.0f - vs[i];
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      SDL_FPoint pos[4] = {map(xs[i], ys[j]), map(xs[i + 1], ys[j]), map(xs[i + 1], ys[j + 1]), map(xs[i], ys[j + 1])};
      SDL_FPoint uv[4] = {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
      // Only the sprite's outline is smoothed: bottom, right, top, left.
      const auto edges = static_cast<std::uint8_t>((j == 0 ? 1 : 0) | (i == nx - 1 ? 2 : 0) | (j == ny - 1 ? 4 : 0) |
                                                   (i == 0 ? 8 : 0));
      out.AddQuad(tex, pos, uv, color, edges);
    }
  }
}

}  // namespace engine::detail
