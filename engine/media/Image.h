#pragma once
// CPU-side RGBA images: what the offscreen renderer reads back, what PNG files
// decode to, and what procedural sprites are drawn into.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// One 8-bit-per-channel RGBA pixel.
struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

/// An owned RGBA8 picture, rows top to bottom, 4 bytes per pixel, no padding.
class Image {
 public:
  Image() = default;
  /// A width x height picture, every pixel transparent black.
  /// Throws std::invalid_argument for negative sizes.
  Image(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  std::uint8_t* data() { return pixels_.data(); }
  const std::uint8_t* data() const { return pixels_.data(); }
  std::size_t sizeBytes() const { return pixels_.size(); }
  int pitch() const { return width_ * 4; }

  /// Pixel access; throws std::out_of_range outside the picture.
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 c);
  void Fill(Rgba8 c);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

/// Writes the picture as a PNG file at `path` (replacing any file there, no
/// folder or extension added). Throws std::runtime_error when it cannot.
void SavePng(const Image& image, const std::string& path);

/// Decodes a picture file (PNG or BMP) into RGBA8. Throws std::runtime_error
/// when the file cannot be read or is not such a picture.
Image LoadImageFile(const std::string& path);

/// Decodes a picture held in memory. Throws std::runtime_error on bad data.
Image DecodeImage(const void* bytes, std::size_t size);

}  // namespace engine
