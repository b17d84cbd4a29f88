/*
 * Collects drawing commands in a list and paints them either through an SDL renderer or, pixel by
 * pixel, into an SDL surface. The list keeps vertices, edge flags, indices and commands in step,
 * and each shape is stored in the simplest form that fits it. For a surface, a frame is cut into
 * pieces with a hash and bounds, compared with the pieces of the frame before, and only the
 * rectangles that differ are painted again. Anything that paints outside that comparison has to
 * mark the whole picture as changed, or the next comparison would start from a picture that is
 * gone. Live contexts are listed so that dropping a texture reaches each of them.
 */
#include "engine/media/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/media/SmoothGeometry.h"

namespace engine {

namespace {

// Never destroyed: textures cached in statics may be released after the
// other statics at exit and still ask this list.
std::vector<RenderContext*>& LiveContexts() {
  static auto* live = new std::vector<RenderContext*>();
  return *live;
}

// Folds one value into a running hash. The old hash feeds back through its own shifts, so order
// counts and chained calls can hash a sequence.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// The bit pattern rather than the value: 0.0 and -0.0 compare equal but hash differently, which
// costs at most a needless redraw.
std::uint64_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

// alpha scales only the colour's own alpha, and clamping comes after the product: 0.5 * 0.5 gives
// 0.25, 63.75 of 255, stored as 64.
SDL_Color ToSdlColor(const Color& c, float alpha) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

// Commands hold positions into the other arrays, so all four have to be emptied together.
void DrawList::Clear() {
  vertices_.clear();
  edges_.clear();
  indices_.clear();
  commands_.clear();
}

// Returns the batch to add triangles to. Only the last command may be extended: joining an earlier
// one would change the painting order and break the rule that a batch's indices lie in one run.
// The reference holds until the next command is pushed, so callers may grow the vertex and index
// arrays but not the commands while using it.
DrawList::Command& DrawList::Triangles(const Texture& texture) {
  if (commands_.empty() || commands_.back().kind != Command::Kind::Triangles ||
      !(commands_.back().texture == texture)) {
    Command c;
    c.texture = texture;
    c.firstIndex = static_cast<int>(indices_.size());
    commands_.push_back(std::move(c));
  }
  return commands_.back();
}

namespace {

// Not true for a value that is not a number, so AddQuad sends such corners down the triangle path.
bool Near(float a, float b) {
  return std::fabs(a - b) < 1e-3f;
}

// Texture coordinate -> whole texel edge, when it is one.
bool Texel(float uv, int size, int& out) {
  // With 64 texels, 0.25 gives 16 and passes, while 0.26 gives 16.64, is 0.36 away from 17 and
  // fails. out is written either way, so use it only after a true result.
  const float t = uv * static_cast<float>(size);
  out = static_cast<int>(std::lround(t));
  return std::fabs(t - static_cast<float>(out)) < 1e-2f;
}

}  // namespace

// Picks the simplest command that draws the quad: a fill for an upright plain one, a copy for an
// upright one showing whole texels, triangles for the rest. smoothEdges matters only to triangles,
// as the other two end on whole pixels.
void DrawList::AddQuad(const Texture& texture, const SDL_FPoint pos[4], const SDL_FPoint uv[4], SDL_Color color,
                       std::uint8_t smoothEdges) {
  const bool plain = !texture || texture.plainWhite();
  // Upright, unmirrored quads: bottom-left, bottom-right, top-right, top-left.
  const bool upright = Near(pos[0].y, pos[1].y) && Near(pos[2].y, pos[3].y) && Near(pos[0].x, pos[3].x) &&
                       Near(pos[1].x, pos[2].x) && pos[1].x > pos[0].x && pos[0].y > pos[3].y;
  if (upright) {
    // Whole pixels whose centres lie inside, as the triangle rasteriser
    // fills them, so neighbouring quads of either form meet without seams.
    auto edge = [](float v) { return std::ceil(v - 0.5f); };
    // From 10.4 to 20.5 the edges become ceil(9.9) = 10 and ceil(20.0) = 20, so pixels 10 to 19
    // are filled; a neighbour starting at 20.5 begins at 20, with no gap or overlap.
    const float x0 = edge(pos[0].x), x1 = edge(pos[1].x), y0 = edge(pos[3].y), y1 = edge(pos[0].y);
    if (x1 <= x0 || y1 <= y0) return;  // covers no pixel centre
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (plain) {
      Command c;
      c.kind = Command::Kind::Fill;
      c.dst = dst;
      c.color = color;
      commands_.push_back(std::move(c));
      return;
    }
    int u0, u1, v0, v1;
    // A copy needs an unmirrored, unrotated source on whole texels. Corner 3 is the top left, so
    // its y gives the upper source edge. When any test fails the quad falls through to triangles,
    // with its original corners instead of the rounded ones.
    if (Near(uv[0].x, uv[3].x) && Near(uv[1].x, uv[2].x) && Near(uv[0].y, uv[1].y) && Near(uv[2].y, uv[3].y) &&
        Texel(uv[0].x, texture.width(), u0) && Texel(uv[1].x, texture.width(), u1) &&
        Texel(uv[3].y, texture.height(), v0) && Texel(uv[0].y, texture.height(), v1) && u1 > u0 && v1 > v0) {
      Command c;
      c.kind = Command::Kind::Copy;
      c.texture = texture;
      c.dst = dst;
      c.src = SDL_Rect{u0, v0, u1 - u0, v1 - v0};
      c.color = color;
      commands_.push_back(std::move(c));
      return;
    }
  }
  // Plain quads drop their texture, so those with different plain textures can share a batch.
  Command& c = Triangles(plain ? Texture{} : texture);
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back(SDL_Vertex{pos[i], color, uv[i]});
  // One entry per vertex keeps this array parallel to the vertices. The flags sit at the quad's
  // first corner, where Pieces and DrawPiece look them up; the three zeros are filler.
  edges_.insert(edges_.end(), {smoothEdges, 0, 0, 0});
  // Pieces walks these six at a time and takes the first as the quad's first vertex, so the order
  // must start with corner 0 and the four corners must lie side by side.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  c.indexCount += 6;
}

// Stores the outline and also a fan of triangles around corner 0: five corners give (0,1,2),
// (0,2,3) and (0,3,4), nine indices. The upper limit on count is what lets Pieces and DrawPiece
// copy the corners into fixed arrays.
void DrawList::AddPolygon(const SDL_FPoint* pos, int count, SDL_Color color) {
  if (count < 3 || count > raster::kMaxPolygonPoints || color.a == 0) return;
  Command c;
  c.kind = Command::Kind::Polygon;
  c.color = color;
  c.firstVertex = static_cast<int>(vertices_.size());
  c.vertexCount = count;
  c.firstIndex = static_cast<int>(indices_.size());
  for (int i = 0; i < count; ++i) vertices_.push_back(SDL_Vertex{pos[i], color, SDL_FPoint{0, 0}});
  // Without an entry for each corner, quads added later would read their flags from the wrong
  // place.
  edges_.insert(edges_.end(), static_cast<std::size_t>(count), std::uint8_t{1});
  for (int i = 1; i + 1 < count; ++i) {
    for (int k : {0, i, i + 1}) indices_.push_back(c.firstVertex + k);
  }
  c.indexCount = static_cast<int>(indices_.size()) - c.firstIndex;
  commands_.push_back(std::move(c));
}

// Hashes the whole content in order, so equal lists give equal digests. Textures count by id, not
// by pixels. firstIndex is left out because index runs follow one another in command order, so the
// counts settle where each begins.
std::uint64_t DrawList::Digest() const {
  std::uint64_t h = 1469598103934665603ull;
  auto color = [](SDL_Color c) {
    return (std::uint64_t{c.r} << 24) | (std::uint64_t{c.g} << 16) | (std::uint64_t{c.b} << 8) | c.a;
  };
  for (const auto& v : vertices_) {
    h = Mix(h, Bits(v.position.x));
    h = Mix(h, Bits(v.position.y));
    h = Mix(h, Bits(v.tex_coord.x));
    h = Mix(h, Bits(v.tex_coord.y));
    h = Mix(h, color(v.color));
  }
  for (std::uint8_t e : edges_) h = Mix(h, e);
  for (int i : indices_) h = Mix(h, static_cast<std::uint64_t>(i));
  for (const auto& c : commands_) {
    h = Mix(h, static_cast<std::uint64_t>(c.kind));
    h = Mix(Mix(h, c.texture.id()), static_cast<std::uint64_t>(c.indexCount));
    // The low half goes through 32 unsigned bits first; a negative value widened directly would
    // set the upper half too.
    h = Mix(h, static_cast<std::uint64_t>(c.firstVertex) << 32 | static_cast<std::uint32_t>(c.vertexCount));
    h = Mix(Mix(Mix(Mix(h, Bits(c.dst.x)), Bits(c.dst.y)), Bits(c.dst.w)), Bits(c.dst.h));
    h = Mix(Mix(h, static_cast<std::uint64_t>(c.src.x) << 32 | static_cast<std::uint32_t>(c.src.y)),
            static_cast<std::uint64_t>(c.src.w) << 32 | static_cast<std::uint32_t>(c.src.h));
    h = Mix(h, color(c.color));
  }
  return h;
}

namespace {

// Dirty rectangles closer than this are drawn as one (a rectangle's own cost
// outweighs redrawing a thin gap), and at most this many are drawn.
constexpr int kNearPixels = 8;
constexpr std::size_t kMaxDirtyRects = 12;
// Fewer pieces than this under a change are drawn again rather than kept.
constexpr std::size_t kLeastKeptPieces = 8;

// Each channel has its own byte, so two colours are equal exactly when these numbers are.
std::uint64_t ColorBits(SDL_Color c) {
  return (std::uint64_t{c.r} << 24) | (std::uint64_t{c.g} << 16) | (std::uint64_t{c.b} << 8) | c.a;
}

// A whole-pixel rectangle from one whose edges are whole numbers in floats.
raster::Rect PixelRect(const SDL_FRect& r) {
  // Clamped before rounding so the result fits an int. The far edges are rounded as sums, not as a
  // rounded size added to a rounded start.
  auto whole = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e7f, 1.0e7f))); };
  const int x0 = whole(r.x), y0 = whole(r.y);
  return raster::Rect{x0, y0, whole(r.x + r.w), whole(r.y + r.h)};
}

// x1 and y1 are one past the last pixel, so the differences are the size: 10 to 20 is 10 wide.
SDL_Rect ToSdl(const raster::Rect& r) {
  return SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
}

// Holds the surface's pixels locked (when it needs that) while drawing or reading.
class SurfaceLock {
 public:
  // s_ stays null for a surface that needs no lock, which also tells the destructor to leave it
  // alone.
  explicit SurfaceLock(SDL_Surface* s) : s_(SDL_MUSTLOCK(s) ? s : nullptr) {
    if (s_) SDL_LockSurface(s_);
  }
  ~SurfaceLock() {
    if (s_) SDL_UnlockSurface(s_);
  }
  // A copy would unlock the same surface a second time.
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface* s_;
};

}  // namespace

// Joins the live list last: if SetSurface throws, no destructor runs, and an earlier entry would
// be left pointing at a dead object.
RenderContext::RenderContext(SDL_Surface* surface) {
  if (!surface) throw std::invalid_argument("render context needs a surface");
  SetSurface(surface);
  LiveContexts().push_back(this);
}

// With owned set the destructor destroys the renderer; otherwise the caller does, and not before
// this context is gone, since the destructor still releases textures made with it.
RenderContext::RenderContext(SDL_Renderer* renderer, bool owned) : renderer_(renderer), owned_(owned) {
  if (!renderer_) throw std::invalid_argument("render context needs a renderer");
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  LiveContexts().push_back(this);
}

// Textures go before the renderer, because SDL frees a renderer's remaining textures along with it
// and destroying them afterwards would touch freed memory.
RenderContext::~RenderContext() {
  auto& live = LiveContexts();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  for (auto& [id, tex] : textures_) SDL_DestroyTexture(tex);
  textures_.clear();
  for (SDL_Texture* page : pages_) SDL_DestroyTexture(page);
  if (owned_) SDL_DestroyRenderer(renderer_);
}

// Accepts 32-bit pixels with green in the second-lowest byte, red and blue on either side in
// either order, and the top byte alpha or unused. SurfaceTarget tells the two orders apart by the
// red mask alone, which is enough only after this check.
bool RenderContext::CanDrawInto(const SDL_PixelFormat* f) {
  if (!f || f->BytesPerPixel != 4 || f->Gmask != 0x0000ff00u) return false;
  const bool rgba = f->Rmask == 0x000000ffu && f->Bmask == 0x00ff0000u;
  const bool bgra = f->Rmask == 0x00ff0000u && f->Bmask == 0x000000ffu;
  return (rgba || bgra) && (f->Amask == 0 || f->Amask == 0xff000000u);
}

// All checks come before the first change, so a refused surface leaves the current one in place.
// The surface is borrowed and has to outlive its use here. A new surface does not hold the last
// frame, hence the full redraw.
void RenderContext::SetSurface(SDL_Surface* surface) {
  if (renderer_) throw std::invalid_argument("this render context draws through a renderer");
  if (!surface || !CanDrawInto(surface->format) || surface->pitch % 4 != 0) {
    throw std::invalid_argument("cannot draw into a surface of this pixel format");
  }
  surface_ = surface;
  whole_ = true;
}

raster::Target RenderContext::SurfaceTarget() const {
  raster::Target t;
  t.pixels = static_cast<std::uint32_t*>(surface_->pixels);
  t.width = surface_->w;
  t.height = surface_->h;
  // In pixels, not bytes, and possibly more than the width: a pitch of 1040 bytes gives 260 for a
  // 256-pixel row. SetSurface made sure the division is exact.
  t.stride = surface_->pitch / 4;
  t.bgra = surface_->format->Rmask == 0x00ff0000u;
  t.smooth = smooth_;
  return t;
}

int RenderContext::width() const {
  if (surface_) return surface_->w;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int RenderContext::height() const {
  if (surface_) return surface_->h;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void RenderContext::SetSmooth(bool smooth) {
  if (smooth == smooth_) return;
  smooth_ = smooth;
  // Piece hashes do not include the smooth setting, so the comparison in Draw would find nothing
  // changed; the full redraw has to be asked for.
  whole_ = true;
  for (auto& [id, tex] : textures_) {
    SDL_SetTextureScaleMode(tex, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
}

// For painting that bypasses Draw's comparison: lastPieces_ no longer describes what is on the
// target.
void RenderContext::ChangedAll() {
  changed_.assign(1, SDL_Rect{0, 0, width(), height()});
  whole_ = true;  // the last frame's picture is gone
}

void RenderContext::Clear(SDL_Color c) {
  if (renderer_) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  } else {
    const raster::Target t = SurfaceTarget();
    const SurfaceLock lock(surface_);
    raster::Clear(t, t.bounds(), t.bounds(), c);
  }
  ChangedAll();
}

// Paints the list over what is already there, without clearing. On a surface it overwrites pieces_
// but not lastPieces_; ChangedAll covers for that by making the next Draw start afresh.
void RenderContext::Submit(const DrawList& list) {
  if (renderer_) {
    RendererSubmit(list);
  } else {
    const raster::Target t = SurfaceTarget();
    Pieces(list, t.bounds());
    const SurfaceLock lock(surface_);
    for (const PieceRef& ref : refs_) DrawPiece(t, t.bounds(), list, ref);
  }
  ChangedAll();
}

// Through a renderer the whole frame is drawn each time. On a surface the list becomes pieces,
// their differences from the last frame become a few merged rectangles, and each rectangle is
// repainted from the bottom up with everything clipped to it. Pixels outside keep the last frame's
// values, so the surface must not be altered between calls without whole_ being set.
void RenderContext::Draw(SDL_Color clear, const DrawList& list) {
  if (renderer_) {
    Clear(clear);
    Submit(list);
    return;
  }
  const raster::Target t = SurfaceTarget();
  const raster::Rect screen = t.bounds();
  Pieces(list, screen);
  std::vector<raster::Rect> dirty;
  // The clear colour belongs to no piece, so a change of it has to be tested separately, as has a
  // new size.
  if (whole_ || t.width != lastWidth_ || t.height != lastHeight_ || ColorBits(clear) != ColorBits(lastClear_)) {
    dirty.push_back(screen);
  } else {
    std::vector<raster::Rect> changes;
    raster::Changes(lastPieces_, pieces_, changes);
    dirty = raster::Merge(std::move(changes), kNearPixels, kMaxDirtyRects);
  }
  // Called even when nothing is dirty, as it tracks the unchanged prefix from frame to frame, and
  // before the swap below, as it needs both frames' pieces.
  const std::size_t under = Underlay(screen, dirty, ColorBits(clear), t);
  changed_.clear();
  if (!dirty.empty()) {
    const SurfaceLock lock(surface_);
    for (const raster::Rect& r : dirty) {
      // What lies under an opaque picture or box covering the whole
      // rectangle (the background) cannot show: start there.
      std::size_t first = pieces_.size();
      while (first > 0 && !Covers(list, first - 1, r)) --first;
      // first is one past the topmost covering piece: if piece 3 covers r, the loop stops at 4 and
      // drawing starts at 3. Zero means no piece covers r, so the clear colour must go down first.
      std::size_t from = first == 0 ? 0 : first - 1;
      // If drawing would start at or above the kept pieces, an opaque piece hides them and the
      // kept picture is not needed.
      if (under > 0 && from < under) {
        // Below the kept pieces nothing changed: their picture, then the rest.
        const raster::Target kept = underlay_.Pixels();
        // The kept picture is filled on demand: only the parts of r it still lacks are drawn into
        // it before r is copied out.
        for (const raster::Rect& m : underlay_.Missing(r)) DrawPieces(kept, m, clear, list, under);
        underlay_.CopyTo(t, r);
        from = under;
      } else if (first == 0) {
        raster::Clear(t, screen, r, clear);
      }
      for (std::size_t k = from; k < pieces_.size(); ++k) {
        if (raster::Overlap(pieces_[k].bounds, r)) DrawPiece(t, r, list, refs_[k]);
      }
      changed_.push_back(ToSdl(r));
    }
  }
  // The swap hands the old storage to the next frame, where Pieces empties it first.
  std::swap(lastPieces_, pieces_);
  lastClear_ = clear;
  lastWidth_ = t.width;
  lastHeight_ = t.height;
  whole_ = false;
}

// Returns how many leading pieces the kept picture stands for, or 0 when there is none to use.
std::size_t RenderContext::Underlay(const raster::Rect& screen, const std::vector<raster::Rect>& dirty,
                                    std::uint64_t clear, const raster::Target& t) {
  const std::size_t same = raster::SamePrefix(lastPieces_, pieces_);
  // Compared and stored before any return, so the count always refers to the preceding surface
  // Draw.
  const bool steady = same == lastSamePrefix_;
  lastSamePrefix_ = same;
  if (whole_) {
    underlay_.Drop();
    return 0;
  }
  // A kept picture that still fits is used however small the change; the limits below decide only
  // about starting a new one.
  if (const std::size_t kept = underlay_.Check(pieces_, clear, t); kept > 0) return kept;
  // Two frames in a row changing a large area above the same many pieces (a
  // veil or a card over a still screen): keep the picture under the change.
  long long area = 0;
  for (const raster::Rect& r : dirty) area += r.area();
  // The change has to reach an eighth of the screen: at 800 x 600, 480000 pixels, a 300 x 200
  // rectangle is just enough. There must also be at least one piece above the unchanged ones.
  if (!steady || same < kLeastKeptPieces || same >= pieces_.size() || area * 8 < screen.area()) return 0;
  underlay_.Start(pieces_, same, clear, t);
  return same;
}

// Paints the first count pieces within r, starting from the topmost one that covers r, as Draw
// does. pieces_ and refs_ must have been built from this same list.
void RenderContext::DrawPieces(const raster::Target& t, const raster::Rect& r, SDL_Color clear, const DrawList& list,
                               std::size_t count) {
  std::size_t first = count;
  while (first > 0 && !Covers(list, first - 1, r)) --first;
  if (first == 0) raster::Clear(t, t.bounds(), r, clear);
  for (std::size_t k = first == 0 ? 0 : first - 1; k < count; ++k) {
    if (raster::Overlap(pieces_[k].bounds, r)) DrawPiece(t, r, list, refs_[k]);
  }
}

// Builds pieces_ and refs_ side by side in painting order: entry k of one belongs to entry k of
// the other. Whatever cannot show, being fully transparent or off the screen, gets no entry, so
// changes to it cause no redraw.
void RenderContext::Pieces(const DrawList& list, const raster::Rect& screen) {
  pieces_.clear();
  refs_.clear();
  using Kind = DrawList::Command::Kind;
  const auto& commands = list.commands();
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const auto& c = commands[i];
    const auto command = static_cast<std::uint32_t>(i);
    if (c.kind == Kind::Triangles) {
      // Each quad on its own: a run of confetti spans the screen, its pieces do not.
      for (int q = c.firstIndex; q + 6 <= c.firstIndex + c.indexCount; q += 6) {
        const int first = idx[static_cast<std::size_t>(q)];
        // Skips a quad whose four corners would run past the vertex array.
        if (first < 0 || static_cast<std::size_t>(first) + 4 > verts.size()) continue;
        const SDL_Vertex* v = &verts[static_cast<std::size_t>(first)];
        // The first corner speaks for all four, since AddQuad gives them one colour.
        if (v[0].color.a == 0) continue;
        const raster::Rect bounds = raster::QuadBounds(v, screen);
        if (bounds.empty()) continue;
        // The hash takes in what decides the quad's pixels: texture, edge flags and each corner's
        // place, texture coordinate and colour. Each kind of piece begins from a different seed.
        std::uint64_t h = Mix(Mix(0x51ed27ull, c.texture.id()), list.edges()[static_cast<std::size_t>(first)]);
        for (int k = 0; k < 4; ++k) {
          h = Mix(Mix(h, Bits(v[k].position.x)), Bits(v[k].position.y));
          h = Mix(Mix(h, Bits(v[k].tex_coord.x)), Bits(v[k].tex_coord.y));
          h = Mix(h, ColorBits(v[k].color));
        }
        pieces_.push_back(raster::Piece{h, bounds});
        // The quad's first vertex; the other kinds store -1, which Covers and DrawPiece depend on.
        refs_.push_back(PieceRef{command, first});
      }
      continue;
    }
    if (c.kind == Kind::Polygon) {
      const SDL_Vertex* v = &verts[static_cast<std::size_t>(c.firstVertex)];
      SDL_FPoint p[raster::kMaxPolygonPoints];
      std::uint64_t h = Mix(0x9017ull, ColorBits(c.color));
      for (int k = 0; k < c.vertexCount; ++k) {
        p[k] = v[k].position;
        h = Mix(Mix(h, Bits(p[k].x)), Bits(p[k].y));
      }
      const raster::Rect bounds = raster::PolygonBounds(p, c.vertexCount, screen);
      if (bounds.empty()) continue;
      pieces_.push_back(raster::Piece{h, bounds});
      refs_.push_back(PieceRef{command, -1});
      continue;
    }
    if (c.color.a == 0) continue;
    const raster::Rect dst = PixelRect(c.dst);
    const raster::Rect bounds = raster::Intersect(dst, screen);
    if (bounds.empty()) continue;
    std::uint64_t h = Mix(static_cast<std::uint64_t>(c.kind) + 1, c.texture.id());
    // The unclipped rectangle is hashed: a stretched picture going from -10..110 to -20..110 keeps
    // the bounds 0..110 on screen but shows other texels.
    h = Mix(Mix(Mix(Mix(h, static_cast<std::uint32_t>(dst.x0)), static_cast<std::uint32_t>(dst.y0)),
                static_cast<std::uint32_t>(dst.x1)),
            static_cast<std::uint32_t>(dst.y1));
    if (c.kind == Kind::Copy) {
      h = Mix(Mix(h, static_cast<std::uint64_t>(c.src.x) << 32 | static_cast<std::uint32_t>(c.src.y)),
              static_cast<std::uint64_t>(c.src.w) << 32 | static_cast<std::uint32_t>(c.src.h));
    }
    h = Mix(h, ColorBits(c.color));
    // A plain box draws one colour throughout: moved, it changes only what it gains and loses.
    const std::uint64_t look = c.kind == Kind::Fill ? Mix(0xf177ull, ColorBits(c.color)) | 1u : 0u;
    // For a fill, look has its lowest bit set, so it can never be the 0 that a copy gets.
    pieces_.push_back(raster::Piece{h, bounds, look});
    refs_.push_back(PieceRef{command, -1});
  }
}

// True only when the piece certainly hides all of r. Quads and polygons are refused because their
// bounds may include pixels they do not paint. The bounds are tested first, as SourceFor may have
// to examine a whole picture.
bool RenderContext::Covers(const DrawList& list, std::size_t piece, const raster::Rect& r) {
  const raster::Rect& b = pieces_[piece].bounds;
  if (refs_[piece].quad >= 0 || b.x0 > r.x0 || b.y0 > r.y0 || b.x1 < r.x1 || b.y1 < r.y1) return false;
  const auto& c = list.commands()[refs_[piece].command];
  if (c.color.a != 255 || c.kind == DrawList::Command::Kind::Polygon) return false;
  return c.kind == DrawList::Command::Kind::Fill || SourceFor(c.texture).opaque;
}

raster::Source RenderContext::SourceFor(const Texture& texture) {
  if (!texture) return raster::Source{};
  const Image& img = texture.image();
  auto it = known_.find(texture.id());
  // A picture is analysed once per texture id and the result kept until ForgetTexture, which
  // relies on the pixels behind an id staying the same.
  if (it == known_.end()) it = known_.emplace(texture.id(), raster::Analyse(img)).first;
  return it->second.SourceFor(img);
}

// The shape is passed whole and clip alone limits what is written; Draw counts on this so that a
// repainted rectangle joins the untouched pixels around it.
void RenderContext::DrawPiece(const raster::Target& t, const raster::Rect& clip, const DrawList& list,
                              const PieceRef& ref) {
  using Kind = DrawList::Command::Kind;
  const auto& c = list.commands()[ref.command];
  switch (c.kind) {
    case Kind::Triangles:
      raster::Quad(t, clip, &list.vertices()[static_cast<std::size_t>(ref.quad)], SourceFor(c.texture),
                   list.edges()[static_cast<std::size_t>(ref.quad)]);
      break;
    case Kind::Fill: raster::Fill(t, clip, PixelRect(c.dst), c.color); break;
    case Kind::Copy: raster::Copy(t, clip, SourceFor(c.texture), c.src, PixelRect(c.dst), c.color); break;
    case Kind::Polygon: {
      const SDL_Vertex* v = &list.vertices()[static_cast<std::size_t>(c.firstVertex)];
      SDL_FPoint p[raster::kMaxPolygonPoints];
      for (int k = 0; k < c.vertexCount; ++k) p[k] = v[k].position;
      raster::ConvexPolygon(t, clip, p, c.vertexCount, c.color);
      break;
    }
  }
}

// Returns the picture as R, G, B, A bytes whatever the target's own order; a target without area
// gives an empty image.
Image RenderContext::ReadPixels() const {
  Image img(width(), height());
  if (img.empty()) return img;
  if (renderer_) {
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.data(), img.pitch()) != 0) {
      throw std::runtime_error(std::string("cannot read pixels: ") + SDL_GetError());
    }
    return img;
  }
  const raster::Target t = SurfaceTarget();
  const bool alpha = surface_->format->Amask != 0;
  const SurfaceLock lock(surface_);
  for (int y = 0; y < t.height; ++y) {
    const std::uint32_t* in = t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride;
    std::uint8_t* out = img.data() + static_cast<std::ptrdiff_t>(y) * img.pitch();
    for (int x = 0; x < t.width; ++x) {
      const std::uint32_t p = in[x];
      // With red in the high position, 0xff102030 gives red 0x10, green 0x20 and blue 0x30; in the
      // other order red and blue change places.
      out[4 * x] = static_cast<std::uint8_t>(t.bgra ? p >> 16 : p);
      out[4 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      out[4 * x + 2] = static_cast<std::uint8_t>(t.bgra ? p : p >> 16);
      // Without an alpha mask the top byte means nothing, so the pixel is reported as opaque.
      out[4 * x + 3] = alpha ? static_cast<std::uint8_t>(p >> 24) : 255;
    }
  }
  return img;
}

// Drops everything kept under the id in each live context. A context that never used the texture
// is left as it was.
void RenderContext::ForgetTexture(std::uint64_t id) {
  for (RenderContext* ctx : LiveContexts()) {
    if (auto it = ctx->textures_.find(id); it != ctx->textures_.end()) {
      SDL_DestroyTexture(it->second);
      ctx->textures_.erase(it);
    }
    ctx->known_.erase(id);
    ctx->placed_.erase(id);
  }
}

void RenderContext::UploadAhead(const Texture& texture) {
  for (RenderContext* ctx : LiveContexts()) {
    // Contexts that draw into a surface have no SDL textures to prepare, and those of other
    // threads are skipped because SDL render calls may not be made from just any thread.
    if (ctx->renderer_ && ctx->smooth_ && ctx->thread_ == SDL_ThreadID()) ctx->PictureFor(texture);
  }
}

}  // namespace engine
