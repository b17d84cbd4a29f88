// The SDL renderer path of RenderContext (a GPU device): pictures uploaded as
// textures, cached sprites' pictures packed into shared atlas pages with a
// block of white texels for plain colour, and a frame's pieces sent as few
// geometry calls as their order allows.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/media/RenderContext.h"
#include "engine/media/SmoothGeometry.h"

namespace engine {

namespace {

// Atlas pages are this size (or the renderer's largest texture, if smaller),
// with this many texels round each picture copied from its edge.
constexpr int kAtlasPage = 2048;
constexpr int kAtlasMargin = 2;
// Side of the white block plain colour samples (its centre texel and every
// texel a bilinear sample there reads are white).
constexpr int kWhiteBlock = 4;

// `img` with a margin of m texels round it, each a copy of the nearest edge texel.
std::vector<std::uint32_t> Extruded(const Image& img, int m) {
  const int w = img.width(), h = img.height(), ow = w + 2 * m, oh = h + 2 * m;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh));
  for (int y = 0; y < oh; ++y) {
    const int sy = std::clamp(y - m, 0, h - 1);
    const std::uint8_t* row = img.data() + static_cast<std::ptrdiff_t>(sy) * img.pitch();
    std::uint32_t* dst = out.data() + static_cast<std::ptrdiff_t>(y) * ow;
    std::uint32_t first, last;
    std::memcpy(&first, row, 4);
    std::memcpy(&last, row + static_cast<std::ptrdiff_t>(w - 1) * 4, 4);
    std::fill(dst, dst + m, first);
    std::memcpy(dst + m, row, static_cast<std::size_t>(w) * 4);
    std::fill(dst + m + w, dst + ow, last);
  }
  return out;
}

// Every row of the picture is one colour (a vertical gradient, a flat colour).
bool UniformRows(const Image& img) {
  for (int y = 0; y < img.height(); ++y) {
    const std::uint8_t* row = img.data() + static_cast<std::ptrdiff_t>(y) * img.pitch();
    for (int x = 1; x < img.width(); ++x) {
      if (std::memcmp(row, row + static_cast<std::ptrdiff_t>(x) * 4, 4) != 0) return false;
    }
  }
  return true;
}

// Pictures of uniform rows up to this many rows are drawn as colour bands.
constexpr int kMostBandRows = 512;

// The `src` rows of a picture of uniform rows stretched over `dst` as plain
// colour: what sampling it bilinearly gives (colours blended linearly from one
// row's centre to the next, the edge rows' colour beyond), with no texture read.
void AppendRowBands(const Image& img, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color tint,
                    std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
  const auto rowColor = [&](int y) {
    const std::uint8_t* p = img.data() + static_cast<std::ptrdiff_t>(y) * img.pitch();
    auto mul = [](std::uint8_t a, std::uint8_t b) { return static_cast<Uint8>((a * b + 127) / 255); };
    return SDL_Color{mul(p[0], tint.r), mul(p[1], tint.g), mul(p[2], tint.b), mul(p[3], tint.a)};
  };
  const float perRow = dst.h / static_cast<float>(src.h);
  const auto band = [&](float y0, float y1, SDL_Color top, SDL_Color bottom) {
    if (y1 <= y0) return;
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({{dst.x, y0}, top, {0, 0}});
    vertices.push_back({{dst.x + dst.w, y0}, top, {0, 0}});
    vertices.push_back({{dst.x + dst.w, y1}, bottom, {0, 0}});
    vertices.push_back({{dst.x, y1}, bottom, {0, 0}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
  };
  const float first = dst.y + 0.5f * perRow, last = dst.y + dst.h - 0.5f * perRow;
  band(dst.y, first, rowColor(src.y), rowColor(src.y));
  for (int r = 0; r + 1 < src.h; ++r) {
    band(first + static_cast<float>(r) * perRow, first + static_cast<float>(r + 1) * perRow, rowColor(src.y + r),
         rowColor(src.y + r + 1));
  }
  band(last, dst.y + dst.h, rowColor(src.y + src.h - 1), rowColor(src.y + src.h - 1));
}

}  // namespace

SDL_Texture* RenderContext::TextureFor(const Texture& texture) {
  if (!texture) return nullptr;
  if (auto it = textures_.find(texture.id()); it != textures_.end()) return it->second;
  const Image& img = texture.image();
  SDL_Texture* tex =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width(), img.height());
  if (!tex) throw std::runtime_error(std::string("cannot make texture: ") + SDL_GetError());
  SDL_UpdateTexture(tex, nullptr, img.data(), img.pitch());
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  textures_.emplace(texture.id(), tex);
  return tex;
}

bool RenderContext::PlaceInAtlas(const Image& img, GpuPicture& out) {
  if (!packer_) {
    SDL_RendererInfo info;
    int size = kAtlasPage;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
      size = std::min({size, info.max_texture_width, info.max_texture_height});
    }
    packer_ = std::make_unique<AtlasPacker>(size, kAtlasMargin);
  }
  const auto place = packer_->Add(img.width(), img.height());
  if (!place) return false;
  while (static_cast<int>(pages_.size()) <= place->page) {
    const int size = packer_->pageSize();
    SDL_Texture* page = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!page) throw std::runtime_error(std::string("cannot make texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page, SDL_ScaleModeLinear);
    pages_.push_back(page);
  }
  const int m = packer_->margin();
  const std::vector<std::uint32_t> pixels = Extruded(img, m);
  const SDL_Rect area{place->x - m, place->y - m, img.width() + 2 * m, img.height() + 2 * m};
  SDL_UpdateTexture(pages_[static_cast<std::size_t>(place->page)], &area, pixels.data(), area.w * 4);
  const auto size = static_cast<float>(packer_->pageSize());
  out.texture = pages_[static_cast<std::size_t>(place->page)];
  out.u0 = static_cast<float>(place->x) / size;
  out.v0 = static_cast<float>(place->y) / size;
  out.du = static_cast<float>(img.width()) / size;
  out.dv = static_cast<float>(img.height()) / size;
  return true;
}

RenderContext::GpuPicture RenderContext::PictureFor(const Texture& texture) {
  if (!texture || texture.plainWhite()) {
    // Plain colour: the atlas's white block, so it joins the pictures' calls.
    if (!white_.texture) {
      Image block(kWhiteBlock, kWhiteBlock);
      block.Fill(Rgba8{255, 255, 255, 255});
      if (!PlaceInAtlas(block, white_)) return GpuPicture{};
      white_.u0 += white_.du * 0.5f;
      white_.v0 += white_.dv * 0.5f;
      white_.du = white_.dv = 0.0f;
    }
    return white_;
  }
  if (auto it = placed_.find(texture.id()); it != placed_.end()) return it->second;
  GpuPicture pic;
  if (!texture.longLived() || !PlaceInAtlas(texture.image(), pic)) pic = GpuPicture{TextureFor(texture)};
  pic.uniformRows = texture.height() <= kMostBandRows && UniformRows(texture.image());
  placed_.emplace(texture.id(), pic);
  return pic;
}

void RenderContext::RendererSubmit(const DrawList& list) {
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  using Kind = DrawList::Command::Kind;
  drawCalls_ = 0;
  // Smooth drawing gathers consecutive shapes and pictures of one texture (an
  // atlas page holds many pictures and plain colour) into one geometry call:
  // the same triangles in the same order, so the same pixels.
  SDL_Texture* batchTexture = nullptr;
  featherVertices_.clear();
  featherIndices_.clear();
  const auto flush = [&] {
    if (!featherIndices_.empty()) {
      SDL_RenderGeometry(renderer_, batchTexture, featherVertices_.data(), static_cast<int>(featherVertices_.size()),
                         featherIndices_.data(), static_cast<int>(featherIndices_.size()));
      ++drawCalls_;
    }
    featherVertices_.clear();
    featherIndices_.clear();
  };
  // Starts the batch of `pic`'s texture; returns where its vertices begin.
  const auto batchWith = [&](const GpuPicture& pic) {
    if (pic.texture != batchTexture) flush();
    batchTexture = pic.texture;
    return featherVertices_.size();
  };
  // The picture's texture coordinates in its texture, from `from` on.
  const auto mapUv = [&](const GpuPicture& pic, std::size_t from) {
    if (pic.u0 == 0.0f && pic.v0 == 0.0f && pic.du == 1.0f && pic.dv == 1.0f) return;
    for (std::size_t i = from; i < featherVertices_.size(); ++i) {
      SDL_FPoint& t = featherVertices_[i].tex_coord;
      t = SDL_FPoint{pic.u0 + t.x * pic.du, pic.v0 + t.y * pic.dv};
    }
  };
  const auto quad = [&](const SDL_FRect& dst, SDL_FPoint uv0, SDL_FPoint uv1, SDL_Color col) {
    const int base = static_cast<int>(featherVertices_.size());
    const float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    featherVertices_.push_back({{x0, y0}, col, {uv0.x, uv0.y}});
    featherVertices_.push_back({{x1, y0}, col, {uv1.x, uv0.y}});
    featherVertices_.push_back({{x1, y1}, col, {uv1.x, uv1.y}});
    featherVertices_.push_back({{x0, y1}, col, {uv0.x, uv1.y}});
    for (int k : {0, 1, 2, 0, 2, 3}) featherIndices_.push_back(base + k);
  };
  for (const auto& c : list.commands()) {
    switch (c.kind) {
      case Kind::Triangles:
      case Kind::Polygon:
        if (c.indexCount == 0) break;
        if (smooth_) {
          // Feathered edges, as the rasterizer's coverage gives them.
          const GpuPicture pic = PictureFor(c.texture);
          const std::size_t from = batchWith(pic);
          if (c.kind == Kind::Polygon) {
            detail::AppendFeathered(&verts[static_cast<std::size_t>(c.firstVertex)], c.vertexCount, ~0u,
                                    featherVertices_, featherIndices_);
          } else {
            for (int q = c.firstIndex; q + 6 <= c.firstIndex + c.indexCount; q += 6) {
              const auto first = static_cast<std::size_t>(idx[static_cast<std::size_t>(q)]);
              detail::AppendFeathered(&verts[first], 4, list.edges()[first], featherVertices_, featherIndices_);
            }
          }
          mapUv(pic, from);
          break;
        }
        flush();
        SDL_RenderGeometry(renderer_, TextureFor(c.texture), verts.data(), static_cast<int>(verts.size()),
                           idx.data() + c.firstIndex, c.indexCount);
        ++drawCalls_;
        break;
      case Kind::Fill:
        if (smooth_) {
          const GpuPicture pic = PictureFor(Texture{});
          if (pic.texture) {
            const std::size_t from = batchWith(pic);
            quad(c.dst, {0, 0}, {0, 0}, c.color);
            mapUv(pic, from);
            break;
          }
        }
        flush();
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(renderer_, &c.dst);
        ++drawCalls_;
        break;
      case Kind::Copy: {
        if (smooth_ && c.texture.width() > 0 && c.texture.height() > 0) {
          // The picture as a quad of its texture, tinted by its vertices.
          const GpuPicture pic = PictureFor(c.texture);
          if (pic.uniformRows) {
            // A gradient (the backdrop) needs no texture: its own call, and
            // no blending with what is under it when it is opaque.
            flush();
            AppendRowBands(c.texture.image(), c.src, c.dst, c.color, featherVertices_, featherIndices_);
            const bool opaque = std::all_of(featherVertices_.begin(), featherVertices_.end(),
                                            [](const SDL_Vertex& v) { return v.color.a == 255; });
            if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            batchTexture = nullptr;
            flush();
            if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            break;
          }
          const std::size_t from = batchWith(pic);
          const auto tw = static_cast<float>(c.texture.width()), th = static_cast<float>(c.texture.height());
          quad(c.dst, {static_cast<float>(c.src.x) / tw, static_cast<float>(c.src.y) / th},
               {static_cast<float>(c.src.x + c.src.w) / tw, static_cast<float>(c.src.y + c.src.h) / th}, c.color);
          mapUv(pic, from);
          break;
        }
        flush();
        SDL_Texture* tex = TextureFor(c.texture);
        SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(tex, c.color.a);
        SDL_RenderCopyF(renderer_, tex, &c.src, &c.dst);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        ++drawCalls_;
        break;
      }
    }
  }
  flush();
}

}  // namespace engine
