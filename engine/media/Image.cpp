/*
 * Holds the pixel operations of Image and the ways in and out of it. Files are read whole into
 * memory and then take the same path as in-memory data: the leading bytes, not the file name,
 * choose the PNG or BMP decoder. Both decoders end in tightly packed RGBA8 rows, which SavePng
 * hands to libpng as they are. Failures are thrown as exceptions, after the library's message has
 * been copied.
 */
#include "engine/media/Image.h"

#include <SDL2/SDL.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace engine {

namespace {

// PNG goes through libpng's simple whole-picture interface (the library is
// already loaded for the font renderer, so it costs start-up nothing); BMP
// through SDL itself.

bool LooksLikePng(const void* bytes, std::size_t size) {
  // The size test comes first, so the signature comparison never reads past a shorter buffer.
  // png_sig_cmp returns 0 on a match.
  return size >= 8 && png_sig_cmp(static_cast<png_const_bytep>(bytes), 0, 8) == 0;
}

// Finishes a read begun on `png` into a fresh RGBA8 picture.
Image FinishPng(png_image& png, const std::string& what) {
  // Set between the begin and finish calls, this makes libpng convert any source layout, such as
  // palette or grey, to the four bytes per pixel that Image stores.
  png.format = PNG_FORMAT_RGBA;
  // Checked before the pixels are allocated: at the limit, 16384 x 16384 x 4 bytes is already 1
  // GiB. The read is abandoned here, so its state must be freed by hand.
  if (png.width > 16384 || png.height > 16384) {
    png_image_free(&png);
    throw std::runtime_error("picture " + what + " is too large");
  }
  Image img(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, img.data(), img.pitch(), nullptr)) {
    const std::string msg = png.message;
    png_image_free(&png);
    throw std::runtime_error("cannot decode picture " + what + ": " + msg);
  }
  return img;
}

Image DecodePng(const void* bytes, std::size_t size, const std::string& what) {
  png_image png;
  // libpng requires a zeroed structure with the version filled in before a read begins.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes, size)) {
    const std::string msg = png.message;
    png_image_free(&png);
    throw std::runtime_error("cannot decode picture " + what + ": " + msg);
  }
  // The read still refers to the caller's bytes, so they must stay alive until FinishPng returns.
  return FinishPng(png, what);
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Takes ownership of the surface, which is freed on return and also when the conversion throws.
Image FromSurface(SDL_Surface* loaded) {
  SurfacePtr owned(loaded);
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(owned.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw std::runtime_error(std::string("cannot convert picture: ") + SDL_GetError());
  Image img(rgba->w, rgba->h);
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  // Rows are copied one by one because SDL may pad them, while Image has no padding: a row 3
  // pixels wide is 12 bytes here, whatever the surface pitch is.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(img.data() + static_cast<std::size_t>(y) * img.pitch(),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(img.pitch()));
  }
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return img;
}

Image DecodeAny(const void* bytes, std::size_t size, const std::string& what) {
  if (LooksLikePng(bytes, size)) return DecodePng(bytes, size, what);
  if (size >= 2 && std::memcmp(bytes, "BM", 2) == 0) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    // The 1 makes SDL close the stream, whether or not loading succeeds.
    SDL_Surface* s = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (!s) throw std::runtime_error("cannot decode picture " + what + ": " + SDL_GetError());
    return FromSurface(s);
  }
  throw std::runtime_error("cannot decode picture " + what + ": not a PNG or BMP file");
}

}  // namespace

Image::Image(int width, int height) : width_(width), height_(height) {
  if (width < 0 || height < 0) throw std::invalid_argument("image size must not be negative");
  // Widening before multiplying keeps large sizes from overflowing int: 30000 x 30000 x 4 is 3.6
  // billion.
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

Rgba8 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the image");
  // Rows lie end to end, so in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 =
  // 92.
  const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the image");
  std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::Fill(Rgba8 c) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }
}

void SavePng(const Image& image, const std::string& path) {
  if (image.empty()) throw std::runtime_error("cannot write an empty picture to " + path);
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  png.format = PNG_FORMAT_RGBA;
  // The 0 asks for no 16-to-8-bit conversion, as the data is 8-bit already; the positive row
  // stride means the top row comes first.
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.data(), image.pitch(), nullptr)) {
    const std::string msg = png.message;
    png_image_free(&png);
    throw std::runtime_error("cannot write PNG " + path + ": " + msg);
  }
}

Image LoadImageFile(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) throw std::runtime_error("cannot read picture " + path + ": " + SDL_GetError());
  std::size_t size = 0;
  void* bytes = SDL_LoadFile_RW(rw, &size, 1);
  if (!bytes) throw std::runtime_error("cannot read picture " + path + ": " + SDL_GetError());
  // The buffer belongs to SDL's allocator, so it is released with SDL_free, even when decoding
  // throws.
  std::unique_ptr<void, decltype(&SDL_free)> owned(bytes, &SDL_free);
  return DecodeAny(bytes, size, path);
}

Image DecodeImage(const void* bytes, std::size_t size) {
  if (bytes == nullptr || size == 0) throw std::runtime_error("cannot decode an empty picture");
  return DecodeAny(bytes, size, "data");
}

}  // namespace engine
