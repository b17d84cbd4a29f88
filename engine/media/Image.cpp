#include "engine/media/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace engine {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Image FromSurface(SDL_Surface* loaded) {
  SurfacePtr owned(loaded);
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(owned.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw std::runtime_error(std::string("cannot convert picture: ") + SDL_GetError());
  Image img(rgba->w, rgba->h);
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(img.data() + static_cast<std::size_t>(y) * img.pitch(),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(img.pitch()));
  }
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return img;
}

}  // namespace

Image::Image(int width, int height) : width_(width), height_(height) {
  if (width < 0 || height < 0) throw std::invalid_argument("image size must not be negative");
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

Rgba8 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the image");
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
  // The surface only borrows the pixels; IMG_SavePNG does not modify them.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.data()), image.width(),
                                                        image.height(), 32, image.pitch(), SDL_PIXELFORMAT_RGBA32));
  if (!surface) throw std::runtime_error(std::string("cannot wrap picture: ") + SDL_GetError());
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    throw std::runtime_error("cannot write PNG " + path + ": " + IMG_GetError());
  }
}

Image LoadImageFile(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) throw std::runtime_error("cannot read picture " + path + ": " + IMG_GetError());
  return FromSurface(s);
}

Image DecodeImage(const void* bytes, std::size_t size) {
  if (bytes == nullptr || size == 0) throw std::runtime_error("cannot decode an empty picture");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) throw std::runtime_error(std::string("cannot read picture data: ") + SDL_GetError());
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) throw std::runtime_error(std::string("cannot decode picture: ") + IMG_GetError());
  return FromSurface(s);
}

}  // namespace engine
