// The software renderer keeps stretched copies of pictures and the picture of
// a frame's unchanged start between frames; a frame drawn from them must be
// the very picture drawn from scratch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/Image.h"
#include "engine/media/RenderContext.h"
#include "engine/media/Sprite.h"

using namespace engine;

namespace {

constexpr int kW = 540, kH = 960;

struct Offscreen {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  std::unique_ptr<RenderContext> ctx{std::make_unique<RenderContext>(SDL_CreateSoftwareRenderer(surface.get()), true)};

  Image Draw(const DrawList& list, SDL_Color clear = {20, 30, 40, 255}) {
    ctx->Draw(clear, list);
    return ctx->ReadPixels();
  }
};

// An opaque vertical gradient, small, stretched over the whole screen.
Texture Gradient() {
  Image img(9, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 9; ++x)
      img.Set(x, y, Rgba8{static_cast<std::uint8_t>(10 * y), static_cast<std::uint8_t>(20 + 7 * x), 200, 255});
  return Textures::FromImage(std::move(img));
}

void AddRect(DrawList& list, const Texture& tex, float x0, float y0, float x1, float y1, SDL_Color c,
             SDL_FPoint uv0 = {0, 0}, SDL_FPoint uv1 = {1, 1}) {
  const SDL_FPoint pos[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
  const SDL_FPoint uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
  list.AddQuad(tex, pos, uv, c);
}

bool SamePicture(const Image& a, const Image& b) {
  return a.width() == b.width() && a.height() == b.height() && std::memcmp(a.data(), b.data(), a.sizeBytes()) == 0;
}

class RenderCache : public ::testing::Test {
 protected:
  void SetUp() override { Engine::ResetForTests(); }
};

// Stretched up and down, tinted and translucent, part of a picture, partly off
// the screen, several at the same size: frames drawn from kept copies match a
// fresh renderer's first frame byte for byte (colour and alpha).
TEST_F(RenderCache, KeptStretchedCopiesDrawTheSamePicture) {
  const Texture gradient = Gradient();
  const Texture tube = Sprites::Get("tube").texture();
  const Texture glow = Sprites::Get("glow").texture();
  ASSERT_TRUE(tube && glow);
  DrawList list;
  AddRect(list, gradient, 0, 0, kW, kH, {255, 255, 255, 255});
  for (int i = 0; i < 4; ++i)
    AddRect(list, tube, 40.0f + 120.0f * static_cast<float>(i), 300, 101.0f + 120.0f * static_cast<float>(i), 494,
            {232, 244, 255, 208});
  AddRect(list, glow, 100, 100, 440, 440, {255, 242, 179, 204});
  AddRect(list, glow, -80, 700, 160, 1010, {255, 255, 255, 255});  // off two edges
  AddRect(list, tube, 200, 600, 230, 650, {255, 255, 255, 255});   // shrunk
  // The lower half of the tube picture only.
  const int th = tube.height();
  AddRect(list, tube, 300, 600, 400, 700, {90, 200, 120, 255}, {0, static_cast<float>(th / 2) / th}, {1, 1});

  Offscreen fresh;
  const Image expected = fresh.Draw(list);
  Offscreen reused;
  for (int frame = 0; frame < 4; ++frame) {
    EXPECT_TRUE(SamePicture(reused.Draw(list), expected)) << "frame " << frame;
  }
}

// A copy whose size changes every frame (a popup scaling in) is never kept,
// and the picture follows the size; far more sizes and colours than are kept
// (pictures and plain boxes) push the oldest out without changing a pixel.
TEST_F(RenderCache, CopiesChangingEveryFrameMatchAFreshDraw) {
  const Texture glow = Sprites::Get("glow").texture();
  Offscreen reused;
  for (int frame = 0; frame < 8; ++frame) {
    DrawList list;
    const float r = 60.0f + 25.0f * static_cast<float>(frame % 3);
    AddRect(list, glow, 270 - r, 480 - r, 270 + r, 480 + r, {255, 255, 255, 230});
    for (int i = 0; i < 150; ++i) {
      const float x = static_cast<float>((i * 37) % 500), y = static_cast<float>((i * 53) % 900);
      const float w = 4.0f + static_cast<float>((i + frame / 2 * 150) % 300) / 10.0f;
      AddRect(list, glow, x, y, x + w, y + w, {255, 255, 255, 255});
      AddRect(list, Texture{}, x, y + 20, x + 6, y + 26, {static_cast<Uint8>(i), static_cast<Uint8>(frame), 9, 255});
    }
    Offscreen fresh;
    EXPECT_TRUE(SamePicture(reused.Draw(list), fresh.Draw(list))) << "frame " << frame;
  }
}

// A popup over a resting board: the start of the frame stays, the top moves.
// Then the start changes (a tube recoloured, the clear colour, a command
// fewer) and the kept picture must give way. Every frame is compared with a
// fresh renderer's.
TEST_F(RenderCache, AKeptFrameStartGivesWayWhenItChanges) {
  const Texture gradient = Gradient();
  const Texture tube = Sprites::Get("tube").texture();
  const Texture glow = Sprites::Get("glow").texture();
  struct Frame {
    SDL_Color tubeTint;
    SDL_Color clear;
    bool dim;
  };
  const SDL_Color white{255, 255, 255, 255}, dark{20, 30, 40, 255};
  std::vector<Frame> frames;
  for (int i = 0; i < 5; ++i) frames.push_back({white, dark, true});        // kept after three frames
  for (int i = 0; i < 4; ++i) frames.push_back({{90, 200, 120, 255}, dark, true});  // a tube recoloured
  frames.push_back({{90, 200, 120, 255}, {0, 0, 0, 255}, true});              // another clear colour
  for (int i = 0; i < 4; ++i) frames.push_back({{90, 200, 120, 255}, dark, false});  // the dim layer gone

  Offscreen reused;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    DrawList list;
    AddRect(list, gradient, 0, 0, kW, kH, white);
    for (int i = 0; i < 3; ++i)
      AddRect(list, tube, 60.0f + 150.0f * static_cast<float>(i), 500, 121.0f + 150.0f * static_cast<float>(i), 694,
              i == 1 ? frames[f].tubeTint : white);
    if (frames[f].dim) AddRect(list, Texture{}, -210, 0, 750, kH, {10, 15, 26, 140});
    // The moving top: a rotated glow (triangles) and a plain box.
    const float a = 0.3f * static_cast<float>(f), cx = 270, cy = 300, r = 120;
    const SDL_FPoint pos[4] = {{cx + r * std::cos(a), cy + r * std::sin(a)},
                               {cx - r * std::sin(a), cy + r * std::cos(a)},
                               {cx - r * std::cos(a), cy - r * std::sin(a)},
                               {cx + r * std::sin(a), cy - r * std::cos(a)}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.AddQuad(glow, pos, uv, {255, 242, 179, 204});
    AddRect(list, Texture{}, 100.0f + 10.0f * static_cast<float>(f), 800, 200.0f + 10.0f * static_cast<float>(f), 860,
            {200, 40, 40, 255});
    Offscreen fresh;
    EXPECT_TRUE(SamePicture(reused.Draw(list, frames[f].clear), fresh.Draw(list, frames[f].clear))) << "frame " << f;
  }
}

// Tilted pictures in one colour (tubes during a pour, the spinning shine)
// are drawn from a pre-coloured copy: the pixels must be those of SDL's own
// colour modulation, for several tints and alphas.
TEST_F(RenderCache, PreColouredTiltedPicturesMatchModulatedOnes) {
  const Texture tube = Sprites::Get("tube").texture();
  const Texture glow = Sprites::Get("glow").texture();
  const SDL_Color tints[] = {{232, 244, 255, 208}, {255, 242, 179, 204}, {90, 200, 120, 255}, {255, 255, 255, 77}};
  DrawList list;
  int k = 0;
  for (const SDL_Color& tint : tints) {
    for (const Texture* tex : {&tube, &glow}) {
      const float a = 0.35f + 0.4f * static_cast<float>(k), cx = 120.0f + 100.0f * static_cast<float>(k % 4),
                  cy = 200.0f + 300.0f * static_cast<float>(k / 4), hw = 40, hh = 110;
      auto at = [&](float x, float y) {
        return SDL_FPoint{cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a)};
      };
      const SDL_FPoint pos[4] = {at(-hw, hh), at(hw, hh), at(hw, -hh), at(-hw, -hh)};
      const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      list.AddQuad(*tex, pos, uv, tint);
      ++k;
    }
  }
  Offscreen ours;
  const Image drawn = ours.Draw(list);

  Offscreen sdl;  // the same triangles straight to SDL, coloured per vertex
  sdl.ctx->Clear(SDL_Color{20, 30, 40, 255});
  for (const auto& c : list.commands()) {
    ASSERT_EQ(c.kind, DrawList::Command::Kind::Triangles);
    SDL_RenderGeometry(sdl.ctx->sdl(), sdl.ctx->TextureFor(c.texture), list.vertices().data(),
                       static_cast<int>(list.vertices().size()), list.indices().data() + c.firstIndex, c.indexCount);
  }
  EXPECT_TRUE(SamePicture(drawn, sdl.ctx->ReadPixels()));
}

// Opaque plain rectangles (liquid layers) are copied from a one-colour
// picture: the pixels must be SDL's fill, also for a colour seen again at a
// larger size and for rectangles cut by the screen edge.
TEST_F(RenderCache, OpaqueRectanglesMatchSdlFills) {
  struct Box {
    float x0, y0, x1, y1;
    SDL_Color color;
  };
  const Box boxes[] = {{10, 10, 52, 51, {30, 99, 224, 255}},   {60, 10, 102, 175, {229, 57, 53, 255}},
                       {30, 100, 300, 140, {30, 99, 224, 255}}, {-20, 600, 40, 700, {251, 140, 0, 255}},
                       {500, 900, 600, 1000, {1, 2, 3, 255}},   {100, 300, 400, 500, {46, 158, 68, 128}}};
  DrawList list;
  for (const Box& b : boxes) AddRect(list, Texture{}, b.x0, b.y0, b.x1, b.y1, b.color);

  Offscreen ours;
  const Image drawn = ours.Draw(list);
  Offscreen sdl;
  sdl.ctx->Clear(SDL_Color{20, 30, 40, 255});
  for (const auto& c : list.commands()) {
    ASSERT_EQ(c.kind, DrawList::Command::Kind::Fill);
    SDL_SetRenderDrawBlendMode(sdl.ctx->sdl(), c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl.ctx->sdl(), c.color.r, c.color.g, c.color.b, c.color.a);
    SDL_RenderFillRectF(sdl.ctx->sdl(), &c.dst);
  }
  EXPECT_TRUE(SamePicture(drawn, sdl.ctx->ReadPixels()));
}

}  // namespace
