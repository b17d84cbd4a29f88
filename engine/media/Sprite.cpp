/*
 * Holds pictures behind shared handles and finds sprites by name. A Texture points to a
 * TextureData whose pixels are either given at once or made by a callback on first read, and a
 * Sprite adds scale, borders and a name. Sprites::Get picks a detail for the screen, looks in the
 * cache, and otherwise loads from the shape table or a PNG. The cache is one plain map without a
 * lock, so its users must not run at the same time.
 */
#include "engine/media/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Input.h"
#include "engine/media/MediaAssets.h"
#include "engine/media/RenderContext.h"
#include "engine/media/Shapes.h"

namespace engine {

namespace detail {
TextureData::TextureData(std::uint64_t i, Image img) : id(i), width(img.width()), height(img.height()) {
  // Going through the once flag marks the pixels as made, so a later Ensure does not call the
  // empty make_.
  std::call_once(made_, [&] { Keep(std::move(img)); });
}
TextureData::TextureData(std::uint64_t i, int w, int h, std::function<Image()> make)
    : id(i), width(w), height(h), make_(std::move(make)) {}

void TextureData::Keep(Image img) const {
  image_ = std::move(img);
  // Dropping the callback frees whatever it captured; the pixels are not made twice.
  make_ = nullptr;
  const std::uint8_t* p = image_.data();
  // An empty picture is ruled out by hand, because all_of over no bytes is true. Alpha bytes are
  // tested too, so a translucent white pixel fails.
  plainWhite_ = !image_.empty() && std::all_of(p, p + image_.sizeBytes(), [](std::uint8_t b) { return b == 255; });
  // Stored last with release order, so a thread that sees made() return true also sees the
  // finished pixels and plainWhite_.
  ready_.store(true, std::memory_order_release);
}

void TextureData::Ensure() const {
  // Threads reading at the same time wait for one to make the pixels. If make_ throws or the size
  // is wrong, the flag stays unset and the next read tries again.
  std::call_once(made_, [this] {
    Image img = make_();
    if (img.width() != width || img.height() != height) {
      throw std::logic_error("a lazy texture drew a picture of another size");
    }
    Keep(std::move(img));
  });
}
const Image& TextureData::image() const {
  Ensure();
  return image_;
}
bool TextureData::plainWhite() const {
  Ensure();
  return plainWhite_;
}
TextureData::~TextureData() {
  RenderContext::ForgetTexture(id);
}
}  // namespace detail

namespace {
// Counting starts at 1 because Texture::id() returns 0 for an empty handle.
std::atomic<std::uint64_t> g_nextTextureId{1};

// The shared empty objects let accessors that return references work on empty handles.
const Image& EmptyImage() {
  static const Image empty;
  return empty;
}
const Texture& EmptyTexture() {
  static const Texture empty;
  return empty;
}
const std::string& EmptyName() {
  static const std::string empty;
  return empty;
}

std::unordered_map<std::string, Sprite>& Cache() {
  static std::unordered_map<std::string, Sprite> cache;
  return cache;
}
}  // namespace

const Image& Texture::image() const {
  return data_ ? data_->image() : EmptyImage();
}

Texture MakeTexture(Image image) {
  Texture t;
  t.data_ = std::make_shared<const detail::TextureData>(g_nextTextureId++, std::move(image));
  return t;
}

Texture MakeLazyTexture(int width, int height, std::function<Image()> make) {
  if (width < 0 || height < 0) throw std::invalid_argument("texture size must not be negative");
  if (!make) throw std::invalid_argument("a lazy texture needs something to draw it");
  Texture t;
  t.data_ = std::make_shared<const detail::TextureData>(g_nextTextureId++, width, height, std::move(make));
  return t;
}

Texture Textures::FromImage(Image image) {
  return MakeTexture(std::move(image));
}

Sprite Sprite::Create(Texture texture, float pixelsPerUnit, SpriteBorder border, std::string name) {
  if (!texture) throw std::invalid_argument("a sprite needs a texture");
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(pixelsPerUnit > 0.0f)) throw std::invalid_argument("pixelsPerUnit must be positive");
  Sprite s;
  s.data_ = std::make_shared<const Data>(Data{std::move(texture), pixelsPerUnit, border, std::move(name)});
  return s;
}

const Texture& Sprite::texture() const {
  return data_ ? data_->texture : EmptyTexture();
}
const std::string& Sprite::name() const {
  return data_ ? data_->name : EmptyName();
}
float Sprite::pixelsPerUnit() const {
  return data_ ? data_->pixelsPerUnit : 100.0f;
}
SpriteBorder Sprite::border() const {
  return data_ ? data_->border : SpriteBorder{};
}

Vec2 Sprite::size() const {
  if (!data_) return Vec2{0, 0};
  return Vec2{static_cast<float>(data_->texture.width()) / data_->pixelsPerUnit,
              static_cast<float>(data_->texture.height()) / data_->pixelsPerUnit};
}

namespace Sprites {

namespace {
Sprite Load(const std::string& name, int detail) {
  shapes::ShapeSpec spec;
  // The shape table wins over a PNG of the same name. Detail applies to shapes alone; a PNG is
  // loaded at its own size, 100 pixels per unit.
  if (shapes::Lookup(name, spec)) return shapes::MakeSprite(shapes::AtDetail(spec, detail), name);
  if (auto path = MediaAssets::Find("sprites/" + name + ".png")) {
    return Sprite::Create(Textures::FromImage(LoadImageFile(*path)), 100.0f, {}, name);
  }
  return {};
}
}  // namespace

namespace {
// How many times finer than their table's sizes shapes are drawn: the screen's
// pixels per point of the 540 x 960 layout, rounded up (a little slack keeps
// a 1.05 screen at 1).
int ShapeDetail() {
  // The tighter side decides: 1080 x 1920 gives k = 2 and detail 2, while k = 1.2 already rounds
  // up to 2. The clamp keeps the result within 1..4, even for a screen of size zero.
  const float k = std::min(static_cast<float>(Screen::width()) / 540.0f, static_cast<float>(Screen::height()) / 960.0f);
  return std::clamp(static_cast<int>(std::ceil(k - 0.1f)), 1, 4);
}
}  // namespace

Sprite Get(const std::string& name) {
  auto& cache = Cache();
  // Shapes are drawn anew for the screen's density (a finer copy under its own key).
  const int detail = ShapeDetail();
  shapes::ShapeSpec spec;
  // Only shapes from the table get a key such as "circle@2"; pictures keep the plain name, so a
  // change of density does not load them again.
  const bool finer = detail > 1 && shapes::Lookup(name, spec);
  const std::string key = finer ? name + "@" + std::to_string(detail) : name;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  Sprite s = Load(name, finer ? detail : 1);
  // Thrown before the cache is touched, so a missing name is not remembered and a later call
  // searches again.
  if (!s) throw std::runtime_error("no sprite named \"" + name + "\"");
  Keep(s);
  cache.emplace(key, s);
  return s;
}

bool Exists(const std::string& name) {
  // Answers without drawing or loading anything, so a damaged PNG still counts as existing here.
  if (Cache().count(name)) return true;
  shapes::ShapeSpec spec;
  if (shapes::Lookup(name, spec)) return true;
  return MediaAssets::Find("sprites/" + name + ".png").has_value();
}

void Register(const std::string& name, Sprite sprite) {
  // Must come before the move, which leaves sprite empty.
  Keep(sprite);
  Cache()[name] = std::move(sprite);
}

void Keep(const Sprite& sprite) {
  const detail::TextureData* data = sprite.texture().data();
  if (!data) return;
  data->longLived.store(true, std::memory_order_relaxed);
  // A lazy texture whose pixels are not made yet is only marked, since uploading it now would
  // force the drawing it puts off.
  if (data->made()) RenderContext::UploadAhead(sprite.texture());
}

void ClearCache() {
  Cache().clear();
}

}  // namespace Sprites
}  // namespace engine
