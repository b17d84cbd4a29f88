// Pictures: PNG writing and reading back, the driver's screenshot.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "TestScene.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/Image.h"

using namespace engine;

namespace {

// Writes pictures to temporary PNG and BMP files or into memory, reads them back and compares size
// and pixels. The failure cases expect exceptions for bad paths, bad data and bad coordinates. The
// last test takes the whole path from a scene through HeadlessDriver to a screenshot file and back
// into an Image.
std::string TempPath(const char* name) {
  return mediatest::TempPath(name).string();
}

TEST(Png, RoundTripKeepsSizeAndPixels) {
  // Unequal sides make a swap of width and height show up.
  Image img(7, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      // Each pixel differs and stays within a byte: the last one, x = 6 and y = 4, is {180, 200,
      // 7, 231}. The varying alpha shows that transparency survives as well.
      img.Set(x, y,
              Rgba8{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 50), 7,
                    static_cast<std::uint8_t>(255 - x * y)});
    }
  }
  const std::string path = TempPath("roundtrip.png");
  SavePng(img, path);
  Image back = LoadImageFile(path);
  // Removed before the first ASSERT, so a failure leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_EQ(back.width(), 7);
  ASSERT_EQ(back.height(), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back.At(x, y), img.At(x, y)) << x << "," << y;
  }
}

TEST(Png, FailuresAreErrors) {
  EXPECT_THROW(SavePng(Image(4, 4), "/nonexistent-folder/x.png"), std::runtime_error);
  // The path is writable here, so it is the empty picture itself that is refused.
  EXPECT_THROW(SavePng(Image(), TempPath("empty.png")), std::runtime_error);
  EXPECT_THROW(LoadImageFile("/nonexistent-folder/x.png"), std::runtime_error);
  const char junk[] = "not a picture";
  EXPECT_THROW(DecodeImage(junk, sizeof junk), std::runtime_error);
  EXPECT_THROW(Image(-1, 2), std::invalid_argument);
  // Columns are 0 and 1, so 2 is the first one outside.
  EXPECT_THROW(Image(2, 2).At(2, 0), std::out_of_range);
}

std::vector<char> ReadAll(const std::string& path) {
  // Stream buffer iterators copy the raw bytes without skipping whitespace. A file that cannot be
  // opened gives an empty vector.
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Pictures held in memory (downloaded ones): PNG and BMP decode, a PNG cut
// short is an error rather than a half-filled picture.
TEST(Png, DecodesPngAndBmpFromMemory) {
  Image img(3, 2);
  img.Fill(Rgba8{10, 200, 30, 255});
  // The odd pixel is in the far corner, so a flipped or shifted picture would put it elsewhere.
  img.Set(2, 1, Rgba8{250, 0, 5, 255});
  const std::string png = TempPath("mem.png");
  SavePng(img, png);
  std::vector<char> bytes = ReadAll(png);
  std::filesystem::remove(png);
  Image back = DecodeImage(bytes.data(), bytes.size());
  EXPECT_EQ(back.width(), 3);
  EXPECT_EQ(back.At(2, 1), (Rgba8{250, 0, 5, 255}));
  EXPECT_EQ(back.At(0, 0), (Rgba8{10, 200, 30, 255}));
  EXPECT_THROW(DecodeImage(bytes.data(), bytes.size() / 2), std::runtime_error);

  // RGBA32 means the bytes lie in the order red, green, blue, alpha on every machine.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  const std::string bmp = TempPath("mem.bmp");
  ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  Image fromBmp = LoadImageFile(bmp);
  std::filesystem::remove(bmp);
  EXPECT_EQ(fromBmp.width(), 2);
  EXPECT_EQ(fromBmp.At(1, 1), (Rgba8{0, 0, 255, 255}));
}

TEST(Png, DriverScreenshotDecodesToTheScreenSize) {
  HeadlessDriver d(270, 480);
  d.BuildScene([] {
    mediatest::MakeCamera();
    mediatest::MakeSquare("sq", {0, 0}, {2, 2}, Color{0, 1, 0, 1});
  });
  // The screenshot needs a frame to have run with the scene in place.
  d.Step();
  const std::string path = TempPath("shot.png");
  d.SaveScreenshot(path);
  Image back = LoadImageFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(back.width(), 270);
  EXPECT_EQ(back.height(), 480);
  // The centre of the 270x480 screen, where the green square at the origin covers the background.
  EXPECT_EQ(back.At(135, 240), (Rgba8{0, 255, 0, 255}));
}

}  // namespace
