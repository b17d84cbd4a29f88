// The libpng functions the picture code calls, forwarded to the library opened
// on the first call: no picture file is read or written before the first frame,
// so the library (and the compression library under it) is not loaded before
// then. When it cannot be loaded, reading and writing report that in the
// picture's message, as any other PNG failure.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/OnDemandLibrary.h"

namespace {

engine::OnDemandLibrary& Png() {
  static auto* lib = new engine::OnDemandLibrary("libpng16.so.16");  // never destroyed
  return *lib;
}

int Unavailable(png_imagep image) {
  if (image) {
    const std::string why = Png().error();
    const std::size_t n = std::min(why.size(), sizeof image->message - 1);
    std::memcpy(image->message, why.data(), n);
    image->message[n] = '\0';
    image->warning_or_error = PNG_IMAGE_ERROR;
  }
  return 0;
}

}  // namespace

extern "C" int png_sig_cmp(png_const_bytep sig, size_t start, size_t count) {
  static auto* const fn = Png().Find<decltype(png_sig_cmp)>("png_sig_cmp");
  if (fn) return fn(sig, start, count);
  // The signature needs no library.
  static constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (start >= 8) return 0;
  count = std::min<size_t>(count, 8 - start);
  return std::memcmp(sig + start, kSignature + start, count) == 0 ? 0 : 1;
}

extern "C" int png_image_begin_read_from_memory(png_imagep image, png_const_voidp memory, size_t size) {
  static auto* const fn = Png().Find<decltype(png_image_begin_read_from_memory)>("png_image_begin_read_from_memory");
  return fn ? fn(image, memory, size) : Unavailable(image);
}

extern "C" int png_image_finish_read(png_imagep image, png_const_colorp background, void* buffer, png_int_32 rowStride,
                                     void* colormap) {
  static auto* const fn = Png().Find<decltype(png_image_finish_read)>("png_image_finish_read");
  return fn ? fn(image, background, buffer, rowStride, colormap) : Unavailable(image);
}

extern "C" int png_image_write_to_file(png_imagep image, const char* file, int convertTo8Bit, const void* buffer,
                                       png_int_32 rowStride, const void* colormap) {
  static auto* const fn = Png().Find<decltype(png_image_write_to_file)>("png_image_write_to_file");
  return fn ? fn(image, file, convertTo8Bit, buffer, rowStride, colormap) : Unavailable(image);
}

extern "C" void png_image_free(png_imagep image) {
  static auto* const fn = Png().Find<decltype(png_image_free)>("png_image_free");
  if (fn) fn(image);
}
