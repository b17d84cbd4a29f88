#include "engine/media/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Never destroyed: textures cached in statics may be released after the
// other statics at exit and still ask this list.
std::vector<RenderContext*>& LiveContexts() {
  static auto* live = new std::vector<RenderContext*>();
  return *live;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

SDL_Color ToSdlColor(const Color& c, float alpha) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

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

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Texture coordinate -> whole texel edge, when it is one.
bool Texel(float uv, int size, int& out) {
  const float t = uv * static_cast<float>(size);
  out = static_cast<int>(std::lround(t));
  return std::fabs(t - static_cast<float>(out)) < 1e-2f;
}

}  // namespace

void DrawList::AddQuad(const Texture& texture, const SDL_FPoint pos[4], const SDL_FPoint uv[4], SDL_Color color) {
  const bool plain = !texture || texture.plainWhite();
  // Upright, unmirrored quads: bottom-left, bottom-right, top-right, top-left.
  const bool upright = Near(pos[0].y, pos[1].y) && Near(pos[2].y, pos[3].y) && Near(pos[0].x, pos[3].x) &&
                       Near(pos[1].x, pos[2].x) && pos[1].x > pos[0].x && pos[0].y > pos[3].y;
  if (upright) {
    // Whole pixels whose centres lie inside, as the triangle rasteriser
    // fills them, so neighbouring quads of either form meet without seams.
    auto edge = [](float v) { return std::ceil(v - 0.5f); };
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
    if (Near(uv[0].x, uv[3].x) && Near(uv[1].x, uv[2].x) && Near(uv[0].y, uv[1].y) &&
        Near(uv[2].y, uv[3].y) && Texel(uv[0].x, texture.width(), u0) && Texel(uv[1].x, texture.width(), u1) &&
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
  Command& c = Triangles(plain ? Texture{} : texture);
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back(SDL_Vertex{pos[i], color, uv[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  c.indexCount += 6;
}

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
  for (int i : indices_) h = Mix(h, static_cast<std::uint64_t>(i));
  for (const auto& c : commands_) {
    h = Mix(h, static_cast<std::uint64_t>(c.kind));
    h = Mix(Mix(h, c.texture.id()), static_cast<std::uint64_t>(c.indexCount));
    h = Mix(Mix(Mix(Mix(h, Bits(c.dst.x)), Bits(c.dst.y)), Bits(c.dst.w)), Bits(c.dst.h));
    h = Mix(Mix(h, static_cast<std::uint64_t>(c.src.x) << 32 | static_cast<std::uint32_t>(c.src.y)),
            static_cast<std::uint64_t>(c.src.w) << 32 | static_cast<std::uint32_t>(c.src.h));
    h = Mix(h, color(c.color));
  }
  return h;
}

RenderContext::RenderContext(SDL_Renderer* renderer, bool owned) : renderer_(renderer), owned_(owned) {
  if (!renderer_) throw std::invalid_argument("render context needs a renderer");
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  LiveContexts().push_back(this);
}

RenderContext::~RenderContext() {
  auto& live = LiveContexts();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  for (auto& [id, tex] : textures_) SDL_DestroyTexture(tex);
  textures_.clear();
  for (auto& [key, t] : tinted_) SDL_DestroyTexture(t.texture);
  tinted_.clear();
  for (auto& [key, t] : scaled_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
  }
  scaled_.clear();
  if (prefixPicture_) SDL_DestroyTexture(prefixPicture_);
  for (auto& [key, t] : solid_) SDL_DestroyTexture(t.texture);
  solid_.clear();
  if (owned_) SDL_DestroyRenderer(renderer_);
}

int RenderContext::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int RenderContext::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void RenderContext::Clear(SDL_Color c) {
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

SDL_Texture* RenderContext::Upload(const Image& img) {
  SDL_Texture* tex =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width(), img.height());
  if (!tex) throw std::runtime_error(std::string("cannot create texture: ") + SDL_GetError());
  SDL_UpdateTexture(tex, nullptr, img.data(), img.pitch());
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return tex;
}

SDL_Texture* RenderContext::TextureFor(const Texture& texture) {
  if (!texture) return nullptr;
  if (auto it = textures_.find(texture.id()); it != textures_.end()) return it->second;
  SDL_Texture* tex = Upload(texture.image());
  textures_.emplace(texture.id(), tex);
  return tex;
}

void RenderContext::BeginFrame() {
  ++submitCount_;
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  unscaledOutput_ = scaleX == 1.0f && scaleY == 1.0f;
}

void RenderContext::Submit(const DrawList& list) {
  BeginFrame();
  Run(list, 0, list.commands().size());
}

namespace {

// Digests of the frame's first k commands for every k (0..n), the clear
// colour and output size included: equal digests, the same picture so far.
void PrefixDigests(SDL_Color clear, int width, int height, const DrawList& list, std::vector<std::uint64_t>& out) {
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  auto color = [](SDL_Color c) {
    return (std::uint64_t{c.r} << 24) | (std::uint64_t{c.g} << 16) | (std::uint64_t{c.b} << 8) | c.a;
  };
  out.clear();
  std::uint64_t h = Mix(Mix(1469598103934665603ull, color(clear)),
                        static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height));
  out.push_back(h);
  for (const auto& c : list.commands()) {
    h = Mix(Mix(Mix(h, static_cast<std::uint64_t>(c.kind)), c.texture.id()), color(c.color));
    if (c.kind == DrawList::Command::Kind::Triangles) {
      for (int i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
        const SDL_Vertex& v = verts[static_cast<std::size_t>(idx[static_cast<std::size_t>(i)])];
        h = Mix(Mix(h, Bits(v.position.x) << 32 | Bits(v.position.y)),
                Mix(Bits(v.tex_coord.x) << 32 | Bits(v.tex_coord.y), color(v.color)));
      }
    } else {
      h = Mix(Mix(h, Bits(c.dst.x) << 32 | Bits(c.dst.y)), Bits(c.dst.w) << 32 | Bits(c.dst.h));
      h = Mix(Mix(h, static_cast<std::uint64_t>(c.src.x) << 32 | static_cast<std::uint32_t>(c.src.y)),
              static_cast<std::uint64_t>(c.src.w) << 32 | static_cast<std::uint32_t>(c.src.h));
    }
    out.push_back(h);
  }
}

}  // namespace

void RenderContext::Draw(SDL_Color clear, const DrawList& list) {
  BeginFrame();
  const std::size_t n = list.commands().size();
  if (!software_ || !unscaledOutput_) {
    Clear(clear);
    Run(list, 0, n);
    return;
  }
  // Frames often start the same way (background, resting board, a dimmed
  // layer under a popup) and change only on top: the picture of a start
  // that has stayed the same is kept and copied back instead of drawn.
  PrefixDigests(clear, width(), height(), list, digests_);
  std::size_t same = 0;  // commands this frame starts with as the last one did
  const bool clearSame = !lastDigests_.empty() && digests_[0] == lastDigests_[0];
  while (clearSame && same < n && same + 1 < lastDigests_.size() && digests_[same + 1] == lastDigests_[same + 1]) ++same;
  const bool restore = prefixPicture_ && prefixLength_ <= n && digests_[prefixLength_] == prefixDigest_;
  std::size_t start = 0;
  if (restore) {
    SDL_RenderCopy(renderer_, prefixPicture_, nullptr, nullptr);
    start = prefixLength_;
  } else {
    Clear(clear);
  }
  // A longer start, unchanged for three frames running, is kept from now on.
  if (clearSame && same > 0 && same == lastSame_ && (!restore || same > prefixLength_)) {
    Run(list, start, same);
    KeepPrefixPicture(same, digests_[same]);
    start = same;
  }
  Run(list, start, n);
  lastSame_ = clearSame ? same : 0;
  std::swap(lastDigests_, digests_);
}

void RenderContext::KeepPrefixPicture(std::size_t length, std::uint64_t digest) {
  const int width = this->width(), height = this->height();
  int w = 0, h = 0;
  if (prefixPicture_) SDL_QueryTexture(prefixPicture_, nullptr, nullptr, &w, &h);
  if (prefixPicture_ && (w != width || h != height)) DropPrefixPicture();
  if (!prefixPicture_) {
    prefixPicture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!prefixPicture_) return;
    SDL_SetTextureBlendMode(prefixPicture_, SDL_BLENDMODE_NONE);
  }
  // Read straight into the kept picture; if that fails nothing is kept.
  void* pixels = nullptr;
  int pitch = 0;
  bool ok = SDL_LockTexture(prefixPicture_, nullptr, &pixels, &pitch) == 0;
  if (ok) {
    ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels, pitch) == 0;
    SDL_UnlockTexture(prefixPicture_);
  }
  if (!ok) {
    DropPrefixPicture();
    return;
  }
  prefixLength_ = length;
  prefixDigest_ = digest;
}

void RenderContext::DropPrefixPicture() {
  if (prefixPicture_) SDL_DestroyTexture(prefixPicture_);
  prefixPicture_ = nullptr;
  prefixLength_ = 0;
  prefixDigest_ = 0;
}

void RenderContext::Run(const DrawList& list, std::size_t begin, std::size_t end) {
  const bool unscaledOutput = unscaledOutput_;
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  using Kind = DrawList::Command::Kind;
  const auto& commands = list.commands();
  for (std::size_t i = begin; i < end; ++i) {
    const auto& c = commands[i];
    switch (c.kind) {
      case Kind::Triangles:
        if (c.indexCount == 0) break;
        if (software_ && c.texture && DrawPreModulated(list, c)) break;
        SDL_RenderGeometry(renderer_, TextureFor(c.texture), verts.data(), static_cast<int>(verts.size()),
                           idx.data() + c.firstIndex, c.indexCount);
        break;
      case Kind::Fill:
        if (c.color.a == 0) break;
        if (software_ && unscaledOutput && c.color.a == 255) {
          // The software filler writes around the cache and is several times
          // slower on small rectangles than a plain copy of the same pixels.
          const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
          if (SDL_Texture* solid = SolidTextureFor(c.color, w, h)) {
            const SDL_Rect src{0, 0, w, h};
            SDL_RenderCopyF(renderer_, solid, &src, &c.dst);
            break;
          }
        }
        // An opaque fill needs no blending (several times faster in software).
        SDL_SetRenderDrawBlendMode(renderer_, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(renderer_, &c.dst);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        break;
      case Kind::Copy: {
        if (c.color.a == 0) break;
        const bool tinted = c.color.r != 255 || c.color.g != 255 || c.color.b != 255 || c.color.a != 255;
        if (software_ && unscaledOutput) {
          // Stretching is most of a software copy's cost: a picture drawn at
          // the same size frame after frame is stretched once and kept.
          const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
          if (w != c.src.w || h != c.src.h) {
            if (SDL_Texture* scaled = ScaledTextureFor(c.texture, c.color, c.src, w, h)) {
              SDL_RenderCopyF(renderer_, scaled, nullptr, &c.dst);
              break;
            }
          }
        }
        if (!tinted) {
          SDL_RenderCopyF(renderer_, TextureFor(c.texture), &c.src, &c.dst);
        } else if (software_) {
          // The software blitter is several times slower with a colour or
          // alpha modulation: copy a picture with the tint already applied.
          SDL_RenderCopyF(renderer_, TintedTextureFor(c.texture, c.color), &c.src, &c.dst);
        } else {
          SDL_Texture* tex = TextureFor(c.texture);
          SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
          SDL_SetTextureAlphaMod(tex, c.color.a);
          SDL_RenderCopyF(renderer_, tex, &c.src, &c.dst);
          SDL_SetTextureColorMod(tex, 255, 255, 255);
          SDL_SetTextureAlphaMod(tex, 255);
        }
        break;
      }
    }
  }
}

SDL_Texture* RenderContext::SolidTextureFor(SDL_Color color, int width, int height) {
  if (width <= 0 || height <= 0 || static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxSolidPixels)
    return nullptr;
  const std::uint32_t key = (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
  auto it = solid_.find(key);
  if (it != solid_.end() && it->second.width >= width && it->second.height >= height) {
    it->second.lastUse = submitCount_;
    return it->second.texture;
  }
  // Made (again) big enough for this rectangle and any made before.
  if (it != solid_.end()) {
    width = std::max(width, it->second.width);
    height = std::max(height, it->second.height);
    SDL_DestroyTexture(it->second.texture);
    solid_.erase(it);
  }
  if (solid_.size() >= kMaxSolid) {
    std::erase_if(solid_, [this](const auto& e) {
      if (e.second.lastUse == submitCount_) return false;
      SDL_DestroyTexture(e.second.texture);
      return true;
    });
    if (solid_.size() >= kMaxSolid) return nullptr;
  }
  // In the output's own format, so the copy is a plain copy of the filler's pixels.
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  Uint32 format = window ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
  if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(format) != 4) format = SDL_PIXELFORMAT_RGBA32;
  SDL_PixelFormat* pf = SDL_AllocFormat(format);
  if (!pf) return nullptr;
  const Uint32 pixel = SDL_MapRGBA(pf, color.r, color.g, color.b, 255);
  SDL_FreeFormat(pf);
  const std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), pixel);
  SDL_Texture* tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!tex) return nullptr;
  SDL_UpdateTexture(tex, nullptr, pixels.data(), width * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  solid_.emplace(key, Solid{tex, width, height, submitCount_});
  return tex;
}

bool RenderContext::DrawPreModulated(const DrawList& list, const DrawList::Command& c) {
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  const SDL_Color tint = verts[static_cast<std::size_t>(idx[static_cast<std::size_t>(c.firstIndex)])].color;
  if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return false;
  scratch_.clear();
  for (int i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
    SDL_Vertex v = verts[static_cast<std::size_t>(idx[static_cast<std::size_t>(i)])];
    if (v.color.r != tint.r || v.color.g != tint.g || v.color.b != tint.b || v.color.a != tint.a) return false;
    v.color = SDL_Color{255, 255, 255, 255};
    scratch_.push_back(v);
  }
  SDL_Texture* tex = TintedTextureFor(c.texture, tint, /*truncate=*/true);
  return SDL_RenderGeometry(renderer_, tex, scratch_.data(), static_cast<int>(scratch_.size()), nullptr, 0) == 0;
}

SDL_Texture* RenderContext::TintedTextureFor(const Texture& texture, SDL_Color tint) {
  return TintedTextureFor(texture, tint, false);
}

SDL_Texture* RenderContext::TintedTextureFor(const Texture& texture, SDL_Color tint, bool truncate) {
  const TintKey key{texture.id(),
                    (std::uint32_t{tint.r} << 24) | (std::uint32_t{tint.g} << 16) | (std::uint32_t{tint.b} << 8) |
                        tint.a,
                    truncate};
  if (auto it = tinted_.find(key); it != tinted_.end()) {
    it->second.lastUse = submitCount_;
    return it->second.texture;
  }
  if (tinted_.size() >= kMaxTinted) {
    // Drop what the current frame has not used (fades make a new tint every
    // frame); what this frame draws always stays.
    for (auto it = tinted_.begin(); it != tinted_.end();) {
      if (it->second.lastUse < submitCount_) {
        SDL_DestroyTexture(it->second.texture);
        it = tinted_.erase(it);
      } else {
        ++it;
      }
    }
  }
  SDL_Texture* tex = Upload(Tint(texture.image(), tint, truncate));
  tinted_.emplace(key, Tinted{tex, submitCount_});
  return tex;
}

bool RenderContext::Opaque(const Image& img) {
  const std::uint8_t* p = img.data();
  for (std::size_t i = 3; i < img.sizeBytes(); i += 4) {
    if (p[i] != 255) return false;
  }
  return true;
}

Image RenderContext::Tint(const Image& src, SDL_Color tint, bool truncate) {
  Image img(src.width(), src.height());
  const std::uint8_t* in = src.data();
  std::uint8_t* out = img.data();
  const int round = truncate ? 0 : 127;
  for (std::size_t i = 0; i < src.sizeBytes(); i += 4) {
    out[i] = static_cast<std::uint8_t>((in[i] * tint.r + round) / 255);
    out[i + 1] = static_cast<std::uint8_t>((in[i + 1] * tint.g + round) / 255);
    out[i + 2] = static_cast<std::uint8_t>((in[i + 2] * tint.b + round) / 255);
    out[i + 3] = static_cast<std::uint8_t>((in[i + 3] * tint.a + round) / 255);
  }
  return img;
}

std::size_t RenderContext::ScaleKeyHash::operator()(const ScaleKey& k) const {
  std::uint64_t h = Mix(k.texture, k.tint);
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = Mix(h, static_cast<std::uint32_t>(v));
  return static_cast<std::size_t>(h);
}

SDL_Texture* RenderContext::ScaledTextureFor(const Texture& texture, SDL_Color tint, const SDL_Rect& src, int width,
                                             int height) {
  if (!texture || width <= 0 || height <= 0) return nullptr;
  const ScaleKey key{texture.id(),
                     (std::uint32_t{tint.r} << 24) | (std::uint32_t{tint.g} << 16) | (std::uint32_t{tint.b} << 8) |
                         tint.a,
                     src.x, src.y, src.w, src.h, width, height};
  auto it = scaled_.find(key);
  if (it == scaled_.end()) {
    // First sighting: an animation may change the size every frame, so
    // only a copy seen again later is worth keeping.
    if (scaled_.size() >= kMaxScaled) DropScaledUnusedThisFrame();
    if (scaled_.size() < kMaxScaled) scaled_.emplace(key, Scaled{nullptr, submitCount_});
    return nullptr;
  }
  const bool seenBefore = it->second.lastUse < submitCount_;
  it->second.lastUse = submitCount_;
  if (it->second.texture || !seenBefore) return it->second.texture;

  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (scaledPixels_ + pixels > kMaxScaledPixels) DropScaledUnusedThisFrame();
  if (scaledPixels_ + pixels > kMaxScaledPixels) return nullptr;

  const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
  const Image tintedImage = tinted ? Tint(texture.image(), tint) : Image{};
  const Image& in = tinted ? tintedImage : texture.image();
  Image out(width, height);
  // The same linear stretch the software renderer makes for a scaled copy.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(in.data()), in.width(), in.height(),
                                                         32, in.pitch(), SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), width, height, 32, out.pitch(), SDL_PIXELFORMAT_RGBA32);
  const bool ok = from && to && SDL_SoftStretchLinear(from, &src, to, nullptr) == 0;
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  if (!ok) return nullptr;
  SDL_Texture* tex = Upload(out);
  // Opaque everywhere: blending would give the same pixels, a plain copy is much faster.
  if (Opaque(out)) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  it = scaled_.find(key);  // the drop above may have rehashed
  it->second.texture = tex;
  scaledPixels_ += pixels;
  return tex;
}

void RenderContext::DropScaledUnusedThisFrame() {
  std::erase_if(scaled_, [this](const auto& e) {
    if (e.second.lastUse == submitCount_) return false;
    if (e.second.texture) {
      SDL_DestroyTexture(e.second.texture);
      scaledPixels_ -= static_cast<std::size_t>(e.first.w) * static_cast<std::size_t>(e.first.h);
    }
    return true;
  });
}

Image RenderContext::ReadPixels() const {
  Image img(width(), height());
  if (img.empty()) return img;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.data(), img.pitch()) != 0) {
    throw std::runtime_error(std::string("cannot read pixels: ") + SDL_GetError());
  }
  return img;
}

void RenderContext::ForgetTexture(std::uint64_t id) {
  for (RenderContext* ctx : LiveContexts()) {
    if (auto it = ctx->textures_.find(id); it != ctx->textures_.end()) {
      SDL_DestroyTexture(it->second);
      ctx->textures_.erase(it);
    }
    for (auto it = ctx->tinted_.begin(); it != ctx->tinted_.end();) {
      if (it->first.texture == id) {
        SDL_DestroyTexture(it->second.texture);
        it = ctx->tinted_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = ctx->scaled_.begin(); it != ctx->scaled_.end();) {
      if (it->first.texture == id) {
        if (it->second.texture) {
          SDL_DestroyTexture(it->second.texture);
          ctx->scaledPixels_ -= static_cast<std::size_t>(it->first.w) * static_cast<std::size_t>(it->first.h);
        }
        it = ctx->scaled_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace engine
