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
  batches_.clear();
}

void DrawList::Begin(const Texture& texture) {
  if (batches_.empty() || !(batches_.back().texture == texture)) {
    batches_.push_back(Batch{texture, static_cast<int>(indices_.size()), 0});
  }
}

void DrawList::AddQuad(const Texture& texture, const SDL_FPoint pos[4], const SDL_FPoint uv[4], SDL_Color color) {
  Begin(texture);
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back(SDL_Vertex{pos[i], color, uv[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  batches_.back().indexCount += 6;
}

void DrawList::AddTriangles(const Texture& texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                            int indexCount) {
  if (indexCount <= 0) return;
  Begin(texture);
  const int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
  batches_.back().indexCount += indexCount;
}

std::uint64_t DrawList::Digest() const {
  std::uint64_t h = 1469598103934665603ull;
  for (const auto& v : vertices_) {
    h = Mix(h, Bits(v.position.x));
    h = Mix(h, Bits(v.position.y));
    h = Mix(h, Bits(v.tex_coord.x));
    h = Mix(h, Bits(v.tex_coord.y));
    h = Mix(h, (std::uint64_t{v.color.r} << 24) | (std::uint64_t{v.color.g} << 16) | (std::uint64_t{v.color.b} << 8) |
                   v.color.a);
  }
  for (int i : indices_) h = Mix(h, static_cast<std::uint64_t>(i));
  for (const auto& b : batches_) h = Mix(Mix(h, b.texture.id()), static_cast<std::uint64_t>(b.indexCount));
  return h;
}

RenderContext::RenderContext(SDL_Renderer* renderer, bool owned) : renderer_(renderer), owned_(owned) {
  if (!renderer_) throw std::invalid_argument("render context needs a renderer");
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  LiveContexts().push_back(this);
}

RenderContext::~RenderContext() {
  auto& live = LiveContexts();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  for (auto& [id, tex] : textures_) SDL_DestroyTexture(tex);
  textures_.clear();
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

SDL_Texture* RenderContext::TextureFor(const Texture& texture) {
  if (!texture) return nullptr;
  if (auto it = textures_.find(texture.id()); it != textures_.end()) return it->second;
  const Image& img = texture.image();
  SDL_Texture* tex =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width(), img.height());
  if (!tex) throw std::runtime_error(std::string("cannot create texture: ") + SDL_GetError());
  SDL_UpdateTexture(tex, nullptr, img.data(), img.pitch());
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  textures_.emplace(texture.id(), tex);
  return tex;
}

void RenderContext::Submit(const DrawList& list) {
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  for (const auto& b : list.batches()) {
    if (b.indexCount == 0) continue;
    SDL_Texture* tex = TextureFor(b.texture);
    SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), idx.data() + b.firstIndex,
                       b.indexCount);
  }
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
  }
}

}  // namespace engine
