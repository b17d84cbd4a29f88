#pragma once
// Our own drawing of a frame's quads straight into 32-bit pixels: plain and
// textured, tinted, alpha blended over what is there (source over, straight
// alpha). Every pixel is worked out from its own centre alone, so a picture
// drawn in pieces (clipped to a few rectangles) is the very picture drawn in
// one go.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/media/Image.h"

namespace engine::raster {

/// Whole-pixel rectangle [x0, x1) x [y0, y1).
struct Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool operator==(const Rect&) const = default;
};

Rect Intersect(const Rect& a, const Rect& b);
/// Smallest rectangle holding both (an empty one adds nothing).
Rect Union(const Rect& a, const Rect& b);
bool Overlap(const Rect& a, const Rect& b);

/// Pixels drawn into: `stride` pixels a row, alpha in the top byte, red in
/// the low byte (`bgra` false: R,G,B,A in memory) or in the third (`bgra`
/// true: B,G,R,A in memory).
struct Target {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  bool bgra = false;
  /// Smooth drawing: edges marked smooth are anti-aliased (coverage from
  /// each pixel's centre) and turned or stretched pictures are sampled
  /// bilinearly. Off: the sharp picture, nearest texels, hard edges.
  bool smooth = false;
  Rect bounds() const { return Rect{0, 0, width, height}; }
};

/// Texels [x0, x1) x [y0, y1) of a picture that all hold `texel` (the
/// uniform inside of a glass, say): a smooth sample wholly within them is that
/// texel, so the pixels it lands on need no sampling.
struct UniformArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint32_t texel = 0;
  /// Too small to hold a whole 2 x 2 bilinear footprint.
  bool empty() const { return x1 - x0 < 2 || y1 - y0 < 2; }
  UniformArea Transposed() const { return UniformArea{y0, x0, y1, x1, texel}; }
};

/// A picture to sample from (RGBA in memory); `opaque` when every alpha is 255.
struct Analysis;
struct Source {
  const Image* image = nullptr;
  bool opaque = false;
  /// Optional (from Analyse), for faster smooth sampling.
  const std::uint32_t* rowKeys = nullptr;
  const std::uint8_t* flat = nullptr;
  const Analysis* analysis = nullptr;
  UniformArea uniform{};
};

/// A picture turned about its diagonal (columns become rows), with its flat map.
struct Transposed {
  Image image;
  std::vector<std::uint8_t> flat;
};

/// What is worth knowing of a picture before drawing it often: whether every
/// alpha is 255, for each row the first of the run of equal rows it is in,
/// and for each texel whether it equals its right, lower and lower-right
/// neighbours (the picture's edge counting as its own neighbour), and the
/// rectangle of equal texels about its middle.
struct Analysis {
  bool opaque = true;
  std::vector<std::uint32_t> rowKeys;
  std::vector<std::uint8_t> flat;
  UniformArea uniform{};
  Source SourceFor(const Image& img) const { return Source{&img, opaque, rowKeys.data(), flat.data(), this, uniform}; }
  /// The transposed copy of `img` (the picture analysed), made the first time
  /// it is asked for.
  const Transposed& Transpose(const Image& img) const;
  /// The `src` texels of `img` (the picture analysed) stretched smooth to
  /// w x h, unshaded, once the same stretch has been asked for before; null
  /// the first time (and for very large stretches). A few are cached.
  const Image* Stretched(const Image& img, const SDL_Rect& src, int w, int h) const;

 private:
  static constexpr std::size_t kCachedStretches = 8;
  static constexpr long long kMostStretchedTexels = 1 << 19;
  struct StretchKey {
    SDL_Rect src;
    int w, h;
  };
  struct Stretch {
    StretchKey key;
    Image image;
  };
  struct Stretches {
    std::vector<StretchKey> asked;
    std::vector<Stretch> cached;
    std::size_t nextAsked = 0, nextCached = 0;
  };
  std::shared_ptr<Stretches> stretchCache_ = std::make_shared<Stretches>();
  struct Once {
    std::once_flag flag;
    std::unique_ptr<Transposed> value;
  };
  std::shared_ptr<Once> transposedOnce_ = std::make_shared<Once>();
};
Analysis Analyse(const Image& img);

/// The colour as a pixel of the target.
std::uint32_t Pack(const Target& t, SDL_Color c);

/// Sets every pixel of `r` (within `clip`) to `c`, alpha included, no blending.
void Clear(const Target& t, const Rect& clip, const Rect& r, SDL_Color c);
/// Blends `c` over the pixels of `r` (stores it when opaque).
void Fill(const Target& t, const Rect& clip, const Rect& r, SDL_Color c);
/// The `src` texels of the picture stretched over `dst` (nearest texel at
/// each pixel centre; bilinear within `src` on a smooth target when
/// stretched), tinted by `tint`, blended over the target.
void Copy(const Target& t, const Rect& clip, const Source& tex, const SDL_Rect& src, const Rect& dst, SDL_Color tint);
/// A quad (four corners in order, either winding), filled where pixel centres
/// lie inside it, plain in the first vertex's colour or sampling `tex` at
/// affine texture coordinates tinted by it. A convex quad is one polygon;
/// any other is two triangles cut along the diagonal from the corner that
/// turns the other way. Edges follow the top-left
/// rule: a pixel centre on an edge shared by two quads belongs to one only.
/// On a smooth target the edges in `smoothEdges` (bit i: corner i to the
/// next) are anti-aliased and the picture is sampled bilinearly within the
/// texels the quad shows.
void Quad(const Target& t, const Rect& clip, const SDL_Vertex v[4], const Source& tex, unsigned smoothEdges = 0);

/// Most corners a polygon may have.
constexpr int kMaxPolygonPoints = 16;
/// A convex polygon of `n` corners (in order, either winding; at most
/// kMaxPolygonPoints, else nothing is drawn) filled in plain `c` where pixel
/// centres lie inside it, by the same edge rule as Quad; on a smooth target
/// every edge is anti-aliased.
void ConvexPolygon(const Target& t, const Rect& clip, const SDL_FPoint* p, int n, SDL_Color c);

/// The pixels a quad can touch (a little generous), clamped to `limit`.
Rect QuadBounds(const SDL_Vertex v[4], const Rect& limit);
/// The same for a polygon of `n` corners.
Rect PolygonBounds(const SDL_FPoint* p, int n, const Rect& limit);

}  // namespace engine::raster
