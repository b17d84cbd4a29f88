// The rasterizer on small pictures (coverage, shared edges, blending and tint
// maths, clipping, texture orientation), and the render context's drawing of
// only what changed, which must give the very picture a full redraw gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/DirtyRegion.h"
#include "engine/media/Image.h"
#include "engine/media/Raster.h"
#include "engine/media/RenderContext.h"
#include "engine/media/Sprite.h"

using namespace engine;
using raster::Rect;

namespace {

// A small RGBA picture the rasterizer draws into.
struct Canvas {
  Image img;
  raster::Target t;
  Canvas(int w, int h, Rgba8 fill = {0, 0, 0, 255}) : img(w, h) {
    img.Fill(fill);
    t.pixels = reinterpret_cast<std::uint32_t*>(img.data());
    t.width = w;
    t.height = h;
    t.stride = w;
  }
  Rect all() const { return t.bounds(); }
};

void Corners(SDL_Vertex v[4], const SDL_FPoint p[4], SDL_Color c, const SDL_FPoint uv[4] = nullptr) {
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{p[i], c, uv ? uv[i] : SDL_FPoint{0, 0}};
}

// Corners of an upright rectangle in the draw list's order (bottom-left,
// bottom-right, top-right, top-left; y grows downwards).
void Upright(SDL_FPoint p[4], float x0, float y0, float x1, float y1) {
  p[0] = {x0, y1};
  p[1] = {x1, y1};
  p[2] = {x1, y0};
  p[3] = {x0, y0};
}

// The same rectangle turned by `a` radians about its centre.
void Turned(SDL_FPoint p[4], float cx, float cy, float hw, float hh, float a) {
  const float c = std::cos(a), s = std::sin(a);
  const float xs[4] = {-hw, hw, hw, -hw}, ys[4] = {hh, hh, -hh, -hh};
  for (int i = 0; i < 4; ++i) p[i] = {cx + xs[i] * c - ys[i] * s, cy + xs[i] * s + ys[i] * c};
}

// A regular polygon of n corners squeezed into radii (rx, ry), turned by a
// (counter-clockwise on screen, y down).
void Regular(SDL_FPoint* p, int n, float cx, float cy, float rx, float ry, float a) {
  for (int i = 0; i < n; ++i) {
    const float t = a - 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    p[i] = {cx + rx * std::cos(t), cy + ry * std::sin(t)};
  }
}

bool SamePicture(const Image& a, const Image& b) {
  return a.width() == b.width() && a.height() == b.height() && std::memcmp(a.data(), b.data(), a.sizeBytes()) == 0;
}

// A 2 x 2 picture: red, green on top; blue, white below.
Texture Quadrants() {
  Image img(2, 2);
  img.Set(0, 0, {255, 0, 0, 255});
  img.Set(1, 0, {0, 255, 0, 255});
  img.Set(0, 1, {0, 0, 255, 255});
  img.Set(1, 1, {255, 255, 255, 255});
  return Textures::FromImage(std::move(img));
}

const SDL_Color kWhite{255, 255, 255, 255};

TEST(Raster, AnUprightQuadCoversExactlyThePixelsWhoseCentresAreInside) {
  struct Case {
    float x0, y0, x1, y1;
    Rect pixels;  // expected [x0, x1) x [y0, y1)
  };
  const Case cases[] = {
      {1.5f, 2.2f, 5.5f, 6.7f, {1, 2, 5, 7}},  // centres on the left edge are in, on the right edge out
      {0.0f, 0.0f, 3.0f, 2.0f, {0, 0, 3, 2}},
      {2.51f, 2.49f, 3.49f, 3.51f, {3, 2, 3, 4}},  // narrower than any centre spacing: nothing
      {2.4f, 2.4f, 2.6f, 2.6f, {2, 2, 3, 3}},      // a tiny quad around one centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
    Canvas quad(10, 10), list(10, 10);
    SDL_FPoint p[4];
    Upright(p, c.x0, c.y0, c.x1, c.y1);
    SDL_Vertex v[4];
    Corners(v, p, {255, 0, 0, 255});
    raster::Quad(quad.t, quad.all(), v, {});
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool in = x >= c.pixels.x0 && x < c.pixels.x1 && y >= c.pixels.y0 && y < c.pixels.y1;
        EXPECT_EQ(quad.img.At(x, y).r, in ? 255 : 0) << x << "," << y;
      }
    // The draw list turns it into a plain rectangle, which must cover the same pixels.
    DrawList dl;
    const SDL_FPoint uv[4] = {};
    dl.AddQuad(Texture{}, p, uv, {255, 0, 0, 255});
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(list.img.data(), 10, 10, 32, 40, SDL_PIXELFORMAT_RGBA32);
    {
      RenderContext ctx(s);
      ctx.Draw({0, 0, 0, 255}, dl);
    }
    SDL_FreeSurface(s);
    EXPECT_TRUE(SamePicture(quad.img, list.img));
  }
}

// Translucent quads: a pixel is blended once or not at all, whether it lies
// on a quad's own diagonal, on the edge two quads share, or in a quad that is
// not convex (drawn as two triangles).
TEST(Raster, NoPixelIsBlendedTwiceAndSharedEdgesLeaveNoGap) {
  const SDL_Color half{255, 255, 255, 128};
  const std::uint8_t once = 128, background = 0;
  auto onlyOnceOrNot = [&](const Image& img) {
    int covered = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const std::uint8_t r = img.At(x, y).r;
        EXPECT_TRUE(r == once || r == background) << x << "," << y << " = " << int(r);
        covered += r == once;
      }
    return covered;
  };
  for (float a : {0.3f, 0.785398f, 1.1f, 2.5f}) {
    SCOPED_TRACE(a);
    // One turned quad.
    Canvas one(64, 64);
    SDL_FPoint p[4];
    Turned(p, 32.3f, 31.7f, 17.0f, 11.0f, a);
    SDL_Vertex v[4];
    Corners(v, p, half);
    raster::Quad(one.t, one.all(), v, {});
    EXPECT_GT(onlyOnceOrNot(one.img), 500);

    // The same quad cut in two along its middle: the halves meet exactly.
    Canvas two(64, 64);
    const SDL_FPoint mid0{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2},
        mid1{(p[2].x + p[3].x) / 2, (p[2].y + p[3].y) / 2};
    const SDL_FPoint left[4] = {p[0], mid0, mid1, p[3]}, right[4] = {mid0, p[1], p[2], mid1};
    Corners(v, left, half);
    raster::Quad(two.t, two.all(), v, {});
    Corners(v, right, half);
    raster::Quad(two.t, two.all(), v, {});
    onlyOnceOrNot(two.img);
    EXPECT_TRUE(SamePicture(one.img, two.img));
  }
  // A dart (not convex): its two triangles share the diagonal 0-2.
  Canvas dart(64, 64);
  const SDL_FPoint d[4] = {{5, 5}, {30, 20}, {58, 5}, {30, 60}};
  SDL_Vertex v[4];
  Corners(v, d, half);
  raster::Quad(dart.t, dart.all(), v, {});
  EXPECT_GT(onlyOnceOrNot(dart.img), 300);
}

// Convex polygons of up to the most corners fill exactly the pixel centres
// inside, whichever way round their corners go; more corners than that, or
// fewer than three, draw nothing.
TEST(Raster, ConvexPolygonsCoverThePixelCentresInside) {
  struct Case {
    int n;
    float rx, ry, angle;
    bool reversed;
  };
  const Case cases[] = {{3, 20, 14, 0.2f, false},
                        {5, 25, 25, 1.0f, true},
                        {8, 28, 12, 0.7f, false},
                        {raster::kMaxPolygonPoints, 27, 29, 0.05f, true}};
  const SDL_Color c{255, 255, 255, 255};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    SDL_FPoint p[raster::kMaxPolygonPoints];
    Regular(p, k.n, 31.6f, 32.2f, k.rx, k.ry, k.angle);
    if (k.reversed) std::reverse(p, p + k.n);
    Canvas out(64, 64);
    raster::ConvexPolygon(out.t, out.all(), p, k.n, c);
    double area = 0;
    for (int i = 0; i < k.n; ++i) area += p[i].x * p[(i + 1) % k.n].y - p[(i + 1) % k.n].x * p[i].y;
    int covered = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Signed distance of the centre from the nearest edge line (inside > 0).
        double nearest = 1e9;
        for (int i = 0; i < k.n; ++i) {
          const SDL_FPoint a = p[i], b = p[(i + 1) % k.n];
          const double ex = b.x - a.x, ey = b.y - a.y;
          const double d = (ex * (y + 0.5 - a.y) - ey * (x + 0.5 - a.x)) / std::hypot(ex, ey);
          nearest = std::min(nearest, area > 0 ? d : -d);
        }
        if (std::fabs(nearest) < 1e-3) continue;  // on an edge: the edge rule decides
        const bool lit = out.img.At(x, y).r == 255;
        EXPECT_EQ(lit, nearest > 0) << x << "," << y;
        covered += lit;
      }
    EXPECT_GT(covered, 300);
  }
  SDL_FPoint many[raster::kMaxPolygonPoints + 1];
  Regular(many, raster::kMaxPolygonPoints + 1, 32, 32, 20, 20, 0);
  Canvas none(64, 64);
  raster::ConvexPolygon(none.t, none.all(), many, raster::kMaxPolygonPoints + 1, c);
  raster::ConvexPolygon(none.t, none.all(), many, 2, c);
  EXPECT_TRUE(SamePicture(none.img, Canvas(64, 64).img));
}

// Smooth edges: a turned shape's pixels cover as much as the shape does (to
// within a pixel's rounding), its outline has in-between pixels where the
// sharp picture has none, and edges marked sharp (the seams of a nine-slice)
// cut a shape in two without a visible seam or a pixel blended twice.
TEST(Raster, SmoothEdgesCoverTheShapesAreaAndLeaveNoSeams) {
  auto lit = [](const Image& img, int& partial) {
    double sum = 0;
    partial = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const int r = img.At(x, y).r;
        sum += r / 255.0;
        partial += r > 0 && r < 255;
      }
    return sum;
  };
  const SDL_Color white{255, 255, 255, 255};
  for (const float a : {0.2f, 0.785398f, 1.3f}) {
    SCOPED_TRACE(a);
    SDL_FPoint p[4];
    Turned(p, 32.3f, 31.7f, 17.0f, 11.0f, a);
    SDL_Vertex v[4];
    Corners(v, p, white);
    Canvas sharp(64, 64), smooth(64, 64);
    smooth.t.smooth = true;
    raster::Quad(sharp.t, sharp.all(), v, {}, DrawList::kAllEdges);
    raster::Quad(smooth.t, smooth.all(), v, {}, DrawList::kAllEdges);
    int partialSharp = 0, partialSmooth = 0;
    lit(sharp.img, partialSharp);
    EXPECT_NEAR(lit(smooth.img, partialSmooth), 34.0 * 22.0, 4.0);
    EXPECT_EQ(partialSharp, 0);
    EXPECT_GT(partialSmooth, 60);  // along most of the 112-pixel outline

    // The same quad, translucent, cut in two along a sharp edge.
    const SDL_Color half{255, 255, 255, 128};
    Canvas whole(64, 64), two(64, 64);
    whole.t.smooth = two.t.smooth = true;
    Corners(v, p, half);
    raster::Quad(whole.t, whole.all(), v, {}, DrawList::kAllEdges);
    const SDL_FPoint mid0{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2},
        mid1{(p[2].x + p[3].x) / 2, (p[2].y + p[3].y) / 2};
    const SDL_FPoint left[4] = {p[0], mid0, mid1, p[3]}, right[4] = {mid0, p[1], p[2], mid1};
    Corners(v, left, half);
    raster::Quad(two.t, two.all(), v, {}, 0b1101);  // all but its right edge
    Corners(v, right, half);
    raster::Quad(two.t, two.all(), v, {}, 0b0111);  // all but its left edge
    EXPECT_TRUE(SamePicture(whole.img, two.img));
  }
  // A polygon's smooth area is its own area too.
  SDL_FPoint oct[8];
  Regular(oct, 8, 30.4f, 33.1f, 21.0f, 21.0f, 0.3f);
  Canvas poly(64, 64);
  poly.t.smooth = true;
  raster::ConvexPolygon(poly.t, poly.all(), oct, 8, white);
  int partial = 0;
  EXPECT_NEAR(lit(poly.img, partial), 2.0 * std::sqrt(2.0) * 21.0 * 21.0, 4.0);
  EXPECT_GT(partial, 60);

  // Level top and bottom between sloped sides (liquid in a tilted tube): the
  // rows along a level edge are lit by how far it is from their centres.
  const SDL_FPoint layer[4] = {{6.3f, 40.6f}, {40.1f, 40.6f}, {50.2f, 10.25f}, {16.4f, 10.25f}};
  Canvas level(64, 64);
  level.t.smooth = true;
  raster::ConvexPolygon(level.t, level.all(), layer, 4, white);
  EXPECT_NEAR(lit(level.img, partial), 33.8 * 30.35, 4.0);
  for (int x = 20; x < 45; ++x) {
    EXPECT_EQ(level.img.At(x, 10).r, 191) << x;  // centre 0.25 inside: three quarters lit
    EXPECT_EQ(level.img.At(x, 9).r, 0) << x;
  }
  for (int x = 12; x < 38; ++x) EXPECT_EQ(level.img.At(x, 40).r, 153) << x;  // centre 0.1 inside
}

// Smooth sampling stays within the texels a piece shows: stretching or
// turning the middle column of a three-colour picture never brings in its
// neighbours (the nine-slice seams), while a stretch across all three blends
// them.
TEST(Raster, SmoothSamplingStaysInsideThePieceItShows) {
  Image img(3, 4);
  const Rgba8 cols[3] = {{255, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 255, 255}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) img.Set(x, y, cols[x]);
  const Texture tex = Textures::FromImage(std::move(img));
  raster::Source src{&tex.image(), true};
  Canvas copy(64, 32);
  copy.t.smooth = true;
  raster::Copy(copy.t, copy.all(), src, SDL_Rect{1, 0, 1, 4}, Rect{4, 2, 60, 30}, kWhite);
  for (int y = 2; y < 30; ++y)
    for (int x = 4; x < 60; ++x) ASSERT_EQ(copy.img.At(x, y), cols[1]) << x << "," << y;

  Canvas turned(64, 64);
  turned.t.smooth = true;
  SDL_FPoint p[4];
  Turned(p, 32, 32, 12, 24, 0.6f);
  const float u0 = 1.0f / 3.0f, u1 = 2.0f / 3.0f;
  const SDL_FPoint uv[4] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
  SDL_Vertex v[4];
  Corners(v, p, kWhite, uv);
  raster::Quad(turned.t, turned.all(), v, src, DrawList::kAllEdges);
  int inside = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Rgba8 c = turned.img.At(x, y);
      EXPECT_EQ(c.r, 0) << x << "," << y;  // no red from the left column...
      EXPECT_EQ(c.b, 0) << x << "," << y;  // ...nor blue from the right one
      inside += c.g == 200;
    }
  EXPECT_GT(inside, 800);

  Canvas across(60, 8);
  across.t.smooth = true;
  raster::Copy(across.t, across.all(), src, SDL_Rect{0, 0, 3, 4}, Rect{0, 0, 60, 8}, kWhite);
  const Rgba8 between = across.img.At(20, 4);  // between the first and middle columns
  EXPECT_GT(between.r, 0);
  EXPECT_GT(between.g, 0);
  EXPECT_EQ(across.img.At(0, 4), cols[0]);
  EXPECT_EQ(across.img.At(59, 4), cols[2]);
}

// A stretch drawn often is kept stretched: every later draw, whole or clipped,
// at any place and of either of two sizes in turn, must give the pixels of
// drawing it afresh.
TEST(Raster, AKeptStretchDrawsTheSamePixelsAsAFreshOne) {
  std::mt19937 rng(7);
  Image img(9, 13);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 9; ++x)
      img.Set(x, y,
              Rgba8{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                    static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(y < 6 ? 255 : rng())});
  const raster::Analysis analysis = raster::Analyse(img);
  const SDL_Color tint{200, 150, 255, 230};
  const SDL_Rect src{1, 2, 7, 10};
  const Rect dsts[2] = {Rect{3, 5, 25, 36}, Rect{-4, 2, 20, 40}};
  const Rect clips[3] = {Rect{0, 0, 40, 40}, Rect{6, 9, 14, 30}, Rect{0, 20, 11, 24}};
  for (int round = 0; round < 3; ++round) {
    for (const Rect& dst : dsts) {
      for (const Rect& clip : clips) {
        for (const Rect at : {dst, Rect{dst.x0 + 5, dst.y0 - 3, dst.x1 + 5, dst.y1 - 3}}) {
          Canvas fresh(40, 40, {10, 20, 30, 255}), kept(40, 40, {10, 20, 30, 255});
          fresh.t.smooth = kept.t.smooth = true;
          raster::Copy(fresh.t, clip, raster::Source{&img, false}, src, at, tint);
          raster::Copy(kept.t, clip, analysis.SourceFor(img), src, at, tint);
          ASSERT_TRUE(SamePicture(fresh.img, kept.img)) << round;
        }
      }
    }
  }
  EXPECT_NE(analysis.Stretched(img, src, 22, 31), nullptr);
  EXPECT_EQ(analysis.Stretched(img, src, 23, 31), nullptr);  // asked once: not kept yet
}

// The even middle holds only texels equal to it wherever one odd texel sits,
// also on the last row or column a growing side takes in, and it stays as
// large as the odd texel allows.
TEST(Raster, TheEvenMiddleHoldsNoOddTexel) {
  const Rgba8 inside{90, 160, 30, 255}, odd{91, 160, 30, 255};
  const std::uint32_t even = Pack(raster::Target{}, SDL_Color{inside.r, inside.g, inside.b, inside.a});
  for (int oy = 0; oy < 9; ++oy)
    for (int ox = 0; ox < 9; ++ox) {
      if (ox == 4 && oy == 4) continue;  // the middle texel is the even one by definition
      Image img(9, 9);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) img.Set(x, y, x == ox && y == oy ? odd : inside);
      const raster::UniformArea u = raster::Analyse(img).uniform;
      ASSERT_EQ(u.texel, even);
      for (int y = u.y0; y < u.y1; ++y)
        for (int x = u.x0; x < u.x1; ++x) ASSERT_FALSE(x == ox && y == oy) << "odd texel at " << ox << "," << oy;
      EXPECT_GE((u.x1 - u.x0) * (u.y1 - u.y0), 9 * 4) << "odd texel at " << ox << "," << oy;
    }
}

// A picture with an even middle (a glass: one translucent texel inside a
// border of other texels, and a stripe of a third) is drawn with that middle
// filled, not sampled: turned at many angles, stretched fresh and kept, it
// must give the very pixels of sampling each one.
TEST(Raster, AnEvenMiddleDrawsThePixelsOfSamplingIt) {
  std::mt19937 rng(11);
  auto random = [&](std::uint8_t alpha) {
    return Rgba8{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                 alpha};
  };
  struct Case {
    const char* name;
    Rgba8 inside;
    bool opaqueBorder;
    SDL_Color tint;
  };
  const Case cases[] = {
      {"translucent glass, tinted", {230, 240, 255, 40}, false, {232, 244, 255, 208}},
      {"opaque picture, untinted", {90, 160, 30, 255}, true, kWhite},
      {"clear middle", {255, 255, 255, 0}, false, {200, 120, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image img(26, 44);
    for (int y = 0; y < 44; ++y)
      for (int x = 0; x < 26; ++x) {
        const bool border = x < 3 || x >= 23 || y < 2 || y >= 40;
        const bool stripe = x >= 6 && x < 8 && y >= 8 && y < 30;
        img.Set(x, y, border || stripe ? random(c.opaqueBorder ? 255 : static_cast<std::uint8_t>(rng())) : c.inside);
      }
    const raster::Analysis analysis = raster::Analyse(img);
    EXPECT_EQ(analysis.uniform.texel,
              Pack(raster::Target{}, SDL_Color{c.inside.r, c.inside.g, c.inside.b, c.inside.a}));
    EXPECT_GE(analysis.uniform.x1 - analysis.uniform.x0, 15);  // right of the stripe
    EXPECT_EQ(analysis.uniform.y0, 2);
    EXPECT_EQ(analysis.uniform.y1, 40);
    // The same source without its even middle (so every pixel is sampled).
    raster::Source plain = analysis.SourceFor(img);
    plain.uniform = {};
    for (float a = 0.0f; a < 6.3f; a += 0.37f) {
      SDL_FPoint p[4];
      Turned(p, 40.3f + a, 41.6f, 13.0f + a, 30.0f - a, a);
      const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      SDL_Vertex v[4];
      Corners(v, p, c.tint, uv);
      Canvas sampled(84, 84, {10, 20, 30, 255}), even(84, 84, {10, 20, 30, 255});
      sampled.t.smooth = even.t.smooth = true;
      raster::Quad(sampled.t, sampled.all(), v, plain, DrawList::kAllEdges);
      raster::Quad(even.t, even.all(), v, analysis.SourceFor(img), DrawList::kAllEdges);
      ASSERT_TRUE(SamePicture(sampled.img, even.img)) << a;
    }
    // Stretched up and down, clipped; the third round draws from a kept stretch.
    for (int round = 0; round < 3; ++round) {
      for (const Rect dst : {Rect{3, 2, 40, 75}, Rect{5, 7, 17, 29}, Rect{-6, 4, 30, 50}}) {
        for (const Rect clip : {Rect{0, 0, 84, 84}, Rect{9, 12, 31, 40}}) {
          Canvas sampled(84, 84, {10, 20, 30, 255}), even(84, 84, {10, 20, 30, 255});
          sampled.t.smooth = even.t.smooth = true;
          raster::Copy(sampled.t, clip, plain, SDL_Rect{0, 0, 26, 44}, dst, c.tint);
          raster::Copy(even.t, clip, analysis.SourceFor(img), SDL_Rect{0, 0, 26, 44}, dst, c.tint);
          ASSERT_TRUE(SamePicture(sampled.img, even.img)) << round;
        }
      }
    }
  }
}

TEST(Raster, BlendAndTintMaths) {
  struct Case {
    const char* name;
    Rgba8 texel;     // the picture's one texel
    SDL_Color tint;  // the quad's colour
    Rgba8 below;     // what was there
    Rgba8 expected;
  };
  const Case cases[] = {
      {"half red over opaque blue", {255, 255, 255, 255}, {255, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 255}},
      {"half red over nothing", {255, 255, 255, 255}, {255, 0, 0, 128}, {0, 0, 0, 0}, {128, 0, 0, 128}},
      {"opaque tint replaces", {200, 100, 50, 255}, {128, 255, 0, 255}, {9, 9, 9, 255}, {100, 100, 0, 255}},
      {"texel and tint alpha multiply", {200, 100, 50, 128}, {128, 255, 0, 128}, {10, 20, 30, 255}, {33, 40, 22, 255}},
      {"clear texel leaves the pixel", {200, 100, 50, 0}, {255, 255, 255, 255}, {10, 20, 30, 40}, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image one(1, 1);
    one.Set(0, 0, c.texel);
    const Image& texel = one;
    raster::Source src{&texel, c.texel.a == 255};
    // The copy form and the polygon form agree, on rows long enough for the
    // four-at-a-time loops and their one-by-one ends.
    constexpr int kRow = 11;
    Canvas copy(kRow, 3, c.below), quad(kRow, 3, c.below), fill(kRow, 3, c.below);
    raster::Copy(copy.t, copy.all(), src, SDL_Rect{0, 0, 1, 1}, Rect{0, 0, kRow, 3}, c.tint);
    SDL_FPoint p[4];
    Upright(p, 0, 0, kRow, 3);
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Vertex v[4];
    Corners(v, p, c.tint, uv);
    raster::Quad(quad.t, quad.all(), v, src);
    // And a plain fill in the tinted texel's colour (a white texel) too.
    const bool plain = c.texel == (Rgba8{255, 255, 255, 255});
    if (plain) raster::Fill(fill.t, fill.all(), Rect{0, 0, kRow, 3}, c.tint);
    for (int x = 0; x < kRow; ++x) {
      EXPECT_EQ(copy.img.At(x, 1), c.expected) << x;
      EXPECT_EQ(quad.img.At(x, 1), c.expected) << x;
      if (plain) {
        EXPECT_EQ(fill.img.At(x, 1), c.expected) << x;
      }
    }
  }
}

// Partly or wholly off the picture, or at absurd coordinates: what is inside
// is drawn, nothing outside is touched (the sanitizer build checks the
// memory side).
TEST(Raster, ClipsAtThePictureEdgesAndSkipsWhatIsOff) {
  const Texture tex = Quadrants();
  const raster::Source src{&tex.image(), true};
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    int expectCovered;
  };
  const Case cases[] = {
      {"over the top-left corner", -5, -5, 3, 3, 9},
      {"over the bottom-right corner", 6, 6, 20, 20, 4},
      {"bigger than the picture", -100, -100, 100, 100, 64},
      {"wholly left", -20, 2, -1, 6, 0},
      {"wholly below", 2, 9, 6, 30, 0},
      {"absurdly far", 1e9f, 1e9f, 2e9f, 2e9f, 0},
      {"absurdly large", -1e9f, -1e9f, 1e9f, 1e9f, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (float turn : {0.0f, 0.2f}) {
      Canvas plain(8, 8), textured(8, 8);
      SDL_FPoint p[4];
      if (turn == 0.0f) {
        Upright(p, c.x0, c.y0, c.x1, c.y1);
      } else {
        Turned(p, (c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2, (c.x1 - c.x0) / 2, (c.y1 - c.y0) / 2, turn);
      }
      const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      SDL_Vertex v[4];
      Corners(v, p, {0, 200, 0, 255}, uv);
      raster::Quad(plain.t, plain.all(), v, {});
      raster::Quad(textured.t, textured.all(), v, src);
      int covered = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) covered += plain.img.At(x, y).g == 200;
      if (turn == 0.0f || c.expectCovered == 0) {
        EXPECT_EQ(covered, c.expectCovered);
      }
      if (c.expectCovered == 0) {
        EXPECT_TRUE(SamePicture(textured.img, Canvas(8, 8).img));
      }
    }
    if (c.x1 - c.x0 < 1e6f) {
      Canvas fill(8, 8), copy(8, 8);
      const Rect r{static_cast<int>(c.x0), static_cast<int>(c.y0), static_cast<int>(c.x1), static_cast<int>(c.y1)};
      raster::Fill(fill.t, fill.all(), r, {0, 200, 0, 128});
      raster::Copy(copy.t, copy.all(), src, SDL_Rect{0, 0, 2, 2}, r, {255, 255, 255, 128});
      if (c.expectCovered == 0) {
        EXPECT_TRUE(SamePicture(fill.img, Canvas(8, 8).img));
        EXPECT_TRUE(SamePicture(copy.img, Canvas(8, 8).img));
      }
    }
  }
  // Not a number anywhere: nothing drawn, no bounds.
  Canvas nan(8, 8);
  SDL_FPoint p[4];
  Upright(p, 0, 0, std::nanf(""), 8);
  SDL_Vertex v[4];
  Corners(v, p, kWhite);
  raster::Quad(nan.t, nan.all(), v, {});
  EXPECT_TRUE(SamePicture(nan.img, Canvas(8, 8).img));
  EXPECT_TRUE(raster::QuadBounds(v, nan.all()).empty());
}

// The picture's top row is drawn at the quad's top (uv (0, 0) is the top-left
// texel), and swapped texture coordinates mirror it, in the copy form, the
// polygon form and turned by a quarter.
TEST(Raster, TexturesKeepTheirOrientationAndFlips) {
  const Texture tex = Quadrants();
  const Rgba8 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  struct Case {
    const char* name;
    SDL_FPoint uv[4];  // bottom-left, bottom-right, top-right, top-left
    Rgba8 topLeft, topRight, bottomLeft, bottomRight;
    bool quarterTurn;
  };
  const Case cases[] = {
      {"as it is", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, red, green, blue, white, false},
      {"mirrored left to right", {{1, 1}, {0, 1}, {0, 0}, {1, 0}}, green, red, white, blue, false},
      {"upside down", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, blue, white, red, green, false},
      // Corners move round a quarter (clockwise on screen): the picture's top-left lands top-right.
      {"a quarter turn", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, blue, red, white, green, true},
  };
  for (const bool smooth : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (smooth ? ", smooth" : ", sharp"));
      DrawList list;
      SDL_FPoint p[4];
      Upright(p, 2, 2, 10, 10);
      if (c.quarterTurn) {
        const SDL_FPoint turned[4] = {p[3], p[0], p[1], p[2]};
        std::copy(turned, turned + 4, p);
      }
      list.AddQuad(tex, p, c.uv, kWhite);
      Image drawn;
      {
        Canvas canvas(12, 12);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(canvas.img.data(), 12, 12, 32, 48, SDL_PIXELFORMAT_RGBA32);
        RenderContext ctx(s);
        ctx.SetSmooth(smooth);
        ctx.Draw({0, 0, 0, 255}, list);
        drawn = ctx.ReadPixels();
        SDL_FreeSurface(s);
      }
      // The corners are the picture's own texels either way (smooth samples
      // stay half a texel inside the picture).
      EXPECT_EQ(drawn.At(2, 2), c.topLeft);
      EXPECT_EQ(drawn.At(9, 2), c.topRight);
      EXPECT_EQ(drawn.At(2, 9), c.bottomLeft);
      EXPECT_EQ(drawn.At(9, 9), c.bottomRight);
      EXPECT_EQ(drawn.At(1, 1), (Rgba8{0, 0, 0, 255}));
      if (!smooth) {
        // Each texel covers its 4 x 4 quarter, no more.
        EXPECT_EQ(drawn.At(5, 5), c.topLeft);
        EXPECT_EQ(drawn.At(6, 6), c.bottomRight);
      } else {
        // In the middle the four meet: a blend of all of them.
        const Rgba8 m = drawn.At(5, 5);
        for (const Rgba8 pure : {red, green, blue, white}) EXPECT_NE(m, pure);
        EXPECT_GT(m.r, 40);
        EXPECT_GT(m.g, 40);
        EXPECT_GT(m.b, 40);
      }
    }
}

// ---- drawing only what changed ----

constexpr int kW = 160, kH = 240;

struct Offscreen {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface;
  std::unique_ptr<RenderContext> ctx;
  // Either pixel order the rasterizer writes.
  explicit Offscreen(Uint32 format = SDL_PIXELFORMAT_RGBA32)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format), SDL_FreeSurface),
        ctx(std::make_unique<RenderContext>(surface.get())) {}
  Image Draw(const DrawList& list, SDL_Color clear) {
    ctx->Draw(clear, list);
    return ctx->ReadPixels();
  }
};

// A random scene that changes a little from frame to frame: plain and
// textured rectangles (some stretched, some translucent, some tinted), turned
// quads, nine-slice-like neighbours, things off the edges, quads appearing,
// going and changing order.
class Scene {
 public:
  explicit Scene(unsigned seed) : rng_(seed) {
    textures_.push_back(Texture{});
    textures_.push_back(Sprites::Get("circle").texture());
    textures_.push_back(Sprites::Get("glow").texture());
    textures_.push_back(Quadrants());
    // An opaque background picture over the whole screen (until it moves).
    items_.push_back(Item{0, 0, kW, kH, 0, 0, 1, 3, kWhite, false});
    for (int i = 0; i < 40; ++i) items_.push_back(RandomItem());
  }

  void Change() {
    const int what = Int(0, 9);
    if (what == 0 || items_.empty()) {
      items_.insert(items_.begin() + Int(0, static_cast<int>(items_.size())), RandomItem());
    } else if (what == 1) {
      items_.erase(items_.begin() + Int(0, static_cast<int>(items_.size()) - 1));
    } else if (what == 2 && items_.size() > 2) {
      const int a = Int(0, static_cast<int>(items_.size()) - 1), b = Int(0, static_cast<int>(items_.size()) - 1);
      std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
    } else if (what == 3) {
      clear_.b = static_cast<Uint8>(Int(0, 1) * 40);
    } else if (what == 4) {
      // nothing
    } else {
      for (int k = Int(1, 3); k > 0; --k) {
        Item& it = items_[static_cast<std::size_t>(Int(0, static_cast<int>(items_.size()) - 1))];
        it.x += Real(-6, 6);
        it.y += Real(-6, 6);
        it.angle += Int(0, 2) == 0 ? Real(-0.3f, 0.3f) : 0.0f;
        if (Int(0, 3) == 0) it.color.a = static_cast<Uint8>(Int(0, 255));
      }
    }
  }

  DrawList List() const {
    DrawList list;
    for (const Item& it : items_) {
      if (it.sides > 0) {
        SDL_FPoint corners[raster::kMaxPolygonPoints];
        Regular(corners, it.sides, it.x + it.w / 2, it.y + it.h / 2, it.w / 2, it.h / 2, it.angle);
        list.AddPolygon(corners, it.sides, it.color);
        continue;
      }
      SDL_FPoint p[4];
      if (it.angle == 0.0f) {
        Upright(p, it.x, it.y, it.x + it.w, it.y + it.h);
      } else {
        Turned(p, it.x + it.w / 2, it.y + it.h / 2, it.w / 2, it.h / 2, it.angle);
      }
      const SDL_FPoint uv[4] = {{it.u0, 1}, {it.u1, 1}, {it.u1, 0}, {it.u0, 0}};
      list.AddQuad(textures_[static_cast<std::size_t>(it.texture)], p, uv, it.color);
      if (it.neighbour) {  // a strip sharing the right edge, as nine slices do
        const SDL_FPoint q[4] = {
            p[1], {2 * p[1].x - p[0].x, 2 * p[1].y - p[0].y}, {2 * p[2].x - p[3].x, 2 * p[2].y - p[3].y}, p[2]};
        list.AddQuad(textures_[static_cast<std::size_t>(it.texture)], q, uv, it.color);
      }
    }
    return list;
  }
  SDL_Color clear() const { return clear_; }

 private:
  struct Item {
    float x, y, w, h, angle, u0, u1;
    int texture;
    SDL_Color color;
    bool neighbour;
    int sides = 0;  // a plain polygon of this many corners instead of a quad
  };
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  Item RandomItem() {
    Item it;
    // Whole or half pixels for upright ones (so they become rectangles and
    // copies), anything for turned ones.
    it.x = static_cast<float>(Int(-40, kW)) + (Int(0, 1) ? 0.5f : 0.0f);
    it.y = static_cast<float>(Int(-40, kH));
    it.w = static_cast<float>(Int(2, 90));
    it.h = static_cast<float>(Int(2, 90));
    it.angle = Int(0, 2) == 0 ? Real(-3.1f, 3.1f) : 0.0f;
    it.texture = Int(0, 3);
    it.u0 = Int(0, 4) == 0 ? 1.0f : 0.0f;  // sometimes mirrored
    it.u1 = 1.0f - it.u0;
    const int alpha[] = {255, 255, 128, 40, 0};
    it.color = SDL_Color{static_cast<Uint8>(Int(0, 255)), static_cast<Uint8>(Int(0, 255)),
                         static_cast<Uint8>(Int(0, 255)), static_cast<Uint8>(alpha[Int(0, 4)])};
    if (Int(0, 2) == 0) it.color = SDL_Color{255, 255, 255, 255};
    it.neighbour = Int(0, 4) == 0;
    if (Int(0, 4) == 0) it.sides = Int(3, raster::kMaxPolygonPoints);
    return it;
  }
  std::mt19937 rng_;
  std::vector<Texture> textures_;
  std::vector<Item> items_;
  SDL_Color clear_{20, 30, 40, 255};
};

class DirtyDrawing : public ::testing::Test {
 protected:
  void SetUp() override { Engine::ResetForTests(); }
};

TEST_F(DirtyDrawing, FramesDrawnPieceByPieceMatchAFullRedraw) {
  for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB888}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << " seed " << seed);
      Scene scene(seed);
      Offscreen kept(format);
      long long redrawn = 0;
      for (int frame = 0; frame < 60; ++frame) {
        const DrawList list = scene.List();
        const Image dirty = kept.Draw(list, scene.clear());
        Offscreen fresh(format);
        ASSERT_TRUE(SamePicture(dirty, fresh.Draw(list, scene.clear()))) << "frame " << frame;
        for (const SDL_Rect& r : kept.ctx->changed()) redrawn += static_cast<long long>(r.w) * r.h;
        scene.Change();
      }
      // Small changes redraw much less than every frame whole.
      EXPECT_LT(redrawn, 60LL * kW * kH / 2);
    }
  }
}

TEST_F(DirtyDrawing, AnUnchangedFrameDrawsNothingAndAChangeOnlyItsArea) {
  const Texture tube = Sprites::Get("circle").texture();
  const Texture background = Quadrants();
  auto frame = [&](float x) {
    DrawList list;
    SDL_FPoint p[4];
    Upright(p, 0, 0, kW, kH);
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.AddQuad(background, p, uv, kWhite);
    Turned(p, x, 100, 10, 30, 0.4f);
    list.AddQuad(tube, p, uv, {232, 244, 255, 208});
    return list;
  };
  auto area = [](const std::vector<SDL_Rect>& rects) {
    long long a = 0;
    for (const SDL_Rect& r : rects) a += static_cast<long long>(r.w) * r.h;
    return a;
  };
  const SDL_Color black{0, 0, 0, 255};
  Offscreen out;
  out.Draw(frame(50), black);
  EXPECT_EQ(area(out.ctx->changed()), kW * kH);  // the first frame is drawn whole
  out.Draw(frame(50), black);
  EXPECT_TRUE(out.ctx->changed().empty());
  // The tube moves 3 pixels: its old and new place, about 40 x 70 pixels.
  out.Draw(frame(53), black);
  EXPECT_GT(area(out.ctx->changed()), 30 * 60);
  EXPECT_LT(area(out.ctx->changed()), 50 * 80);
  for (const SDL_Rect& r : out.ctx->changed()) {
    EXPECT_GE(r.x, 50 - 25);
    EXPECT_LE(r.x + r.w, 53 + 25);
  }
  out.Draw(frame(53), SDL_Color{0, 0, 9, 255});  // another clear colour: all of it
  EXPECT_EQ(area(out.ctx->changed()), kW * kH);
  out.ctx->Invalidate();
  out.Draw(frame(53), SDL_Color{0, 0, 9, 255});
  EXPECT_EQ(area(out.ctx->changed()), kW * kH);
}

// A plain box that moves or grows (the loading columns rising over a scene)
// redraws only the pixels it gains and loses; a box whose colour changes, all of it.
TEST_F(DirtyDrawing, APlainBoxThatMovesRedrawsOnlyWhatItGainsAndLoses) {
  const Texture background = Quadrants();
  auto frame = [&](float top, float left, SDL_Color box) {
    DrawList list;
    SDL_FPoint p[4];
    Upright(p, 0, 0, kW, kH);
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.AddQuad(background, p, uv, kWhite);
    Upright(p, left, top, left + 40, kH);
    list.AddQuad(Texture{}, p, uv, box);
    return list;
  };
  auto area = [](const std::vector<SDL_Rect>& rects) {
    long long a = 0;
    for (const SDL_Rect& r : rects) a += static_cast<long long>(r.w) * r.h;
    return a;
  };
  const SDL_Color black{0, 0, 0, 255}, column{40, 50, 90, 255}, veil{0, 0, 0, 120};
  struct Step {
    float top, left;
    SDL_Color box;
    long long redrawn;
  };
  const Step steps[] = {
      {100, 20, column, kW * kH},           // the first frame, whole
      {90, 20, column, 40 * 10},            // grows 10 rows up: those rows
      {95, 20, column, 40 * 5},             // shrinks 5: those
      {95, 23, column, 2 * 3 * (kH - 95)},  // moves 3 pixels right: a band on each side
      {95, 23, veil, 40 * (kH - 95)},       // another colour: all of it
      {80, 23, veil, 40 * 15},              // translucent boxes too
  };
  Offscreen kept;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "top " << step.top << " left " << step.left);
    const DrawList list = frame(step.top, step.left, step.box);
    const Image dirty = kept.Draw(list, black);
    EXPECT_EQ(area(kept.ctx->changed()), step.redrawn);
    Offscreen fresh;
    EXPECT_TRUE(SamePicture(dirty, fresh.Draw(list, black)));
  }
}

// A veil fading in over a still screen, a turned picture spinning above it
// (the win card's shine): the picture under the change is kept and copied, and
// every frame still matches a full redraw, also when something under the veil
// moves, the veil goes or the clear colour changes.
TEST_F(DirtyDrawing, FramesChangingAboveAStillScreenMatchAFullRedraw) {
  const Texture background = Quadrants(), circle = Sprites::Get("circle").texture();
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  struct Step {
    float below;  // where one of the pieces under the veil stands
    int veil;     // the veil's alpha (0: no veil)
    float turn;   // the spinning picture's angle
    SDL_Color clear;
  };
  const SDL_Color black{0, 0, 0, 255}, blue{0, 0, 60, 255};
  std::vector<Step> steps;
  for (int f = 0; f < 6; ++f) steps.push_back({30, 20 * f, 0.2f * f, black});      // fading in
  for (int f = 0; f < 4; ++f) steps.push_back({30, 120, 1.2f + 0.2f * f, black});  // only the spin
  steps.push_back({34, 120, 2.0f, black});                                         // a piece under it moves
  for (int f = 0; f < 3; ++f) steps.push_back({34, 120, 2.2f + 0.2f * f, black});
  steps.push_back({34, 120, 2.8f, blue});  // another clear colour
  steps.push_back({34, 120, 3.0f, blue});
  steps.push_back({34, 0, 3.2f, blue});  // the veil gone
  auto frame = [&](const Step& s) {
    DrawList list;
    SDL_FPoint p[4];
    Upright(p, 10, 10, kW - 10, kH - 10);  // the clear colour shows around it
    list.AddQuad(background, p, uv, kWhite);
    for (int i = 0; i < 10; ++i) {  // a board of things under the veil
      Turned(p, 20.0f + 13.0f * static_cast<float>(i), i == 3 ? s.below : 60.0f, 6, 20, 0.1f * static_cast<float>(i));
      list.AddQuad(circle, p, uv, {200, static_cast<Uint8>(20 * i), 90, 220});
    }
    if (s.veil > 0) {
      Upright(p, 0, 0, kW, kH);
      list.AddQuad(Texture{}, p, uv, {10, 10, 30, static_cast<Uint8>(s.veil)});
    }
    Turned(p, kW / 2.0f, kH / 2.0f, 50, 50, s.turn);
    list.AddQuad(circle, p, uv, {255, 220, 120, 200});
    return list;
  };
  Offscreen kept;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "frame " << i);
    const DrawList list = frame(steps[i]);
    const Image dirty = kept.Draw(list, steps[i].clear);
    Offscreen fresh;
    ASSERT_TRUE(SamePicture(dirty, fresh.Draw(list, steps[i].clear)));
  }
}

// The SDL renderer path (kept for GPU devices) draws the same shapes: an
// opaque box, a tinted copy, a turned textured quad, a translucent box; the
// inside of each is compared (SDL's edges may differ by a pixel).
TEST_F(DirtyDrawing, TheSdlRendererPathDrawsTheSameShapes) {
  // The four quadrants again, 16 x 16 (SDL's filler samples a 2 x 2 picture poorly).
  Image big(16, 16);
  const Texture quadrants = Quadrants();
  const Image& small = quadrants.image();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) big.Set(x, y, small.At(x / 8, y / 8));
  const Texture tex = Textures::FromImage(std::move(big));
  DrawList list;
  SDL_FPoint p[4];
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  Upright(p, 10, 10, 50, 50);
  list.AddQuad(Texture{}, p, uv, {200, 40, 40, 255});
  Upright(p, 60, 10, 140, 90);
  list.AddQuad(tex, p, uv, {255, 255, 128, 255});
  Turned(p, 80, 160, 30, 30, 0.3f);
  list.AddQuad(tex, p, uv, kWhite);
  Upright(p, 0, 200, 160, 240);
  list.AddQuad(Texture{}, p, uv, {0, 0, 255, 128});
  SDL_FPoint hexagon[6];
  Regular(hexagon, 6, 130, 150, 22, 22, 0.1f);
  list.AddPolygon(hexagon, 6, {40, 220, 90, 255});
  ASSERT_EQ(list.commands().size(), 5u);

  Offscreen ours;
  const Image mine = ours.Draw(list, {20, 30, 40, 255});
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  RenderContext sdl(SDL_CreateSoftwareRenderer(surface.get()), /*owned=*/true);
  sdl.Draw({20, 30, 40, 255}, list);
  const Image theirs = sdl.ReadPixels();
  EXPECT_FALSE(sdl.changed().empty());
  struct Spot {
    int x, y;
  };
  for (const Spot& at : {Spot{30, 30}, Spot{80, 30}, Spot{120, 70}, Spot{92, 170}, Spot{68, 150}, Spot{5, 220},
                         Spot{100, 120}, Spot{130, 150}, Spot{146, 150}}) {
    const Rgba8 a = mine.At(at.x, at.y), b = theirs.At(at.x, at.y);
    EXPECT_NEAR(a.r, b.r, 2) << at.x << "," << at.y;
    EXPECT_NEAR(a.g, b.g, 2) << at.x << "," << at.y;
    EXPECT_NEAR(a.b, b.b, 2) << at.x << "," << at.y;
  }
  RenderContext::ForgetTexture(tex.id());  // drops its GPU copy; drawing again uploads it again
  sdl.Draw({20, 30, 40, 255}, list);
  EXPECT_EQ(sdl.ReadPixels().At(120, 70), theirs.At(120, 70));
}

TEST(DirtyRegion, MergingKeepsEveryRectangleCoveredAndFewOfThem) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> pos(0, 500), size(1, 60);
  for (int round = 0; round < 20; ++round) {
    std::vector<Rect> rects;
    for (int i = 0; i < 40; ++i) {
      const int x = pos(rng), y = pos(rng);
      rects.push_back(Rect{x, y, x + size(rng), y + size(rng)});
    }
    rects.push_back(Rect{5, 5, 5, 9});  // empty: dropped
    const std::vector<Rect> merged = raster::Merge(rects, 8, 6);
    ASSERT_LE(merged.size(), 6u);
    for (const Rect& r : rects) {
      if (r.empty()) continue;
      bool inside = false;
      for (const Rect& m : merged) inside = inside || raster::Intersect(m, r) == r;
      EXPECT_TRUE(inside);
    }
    for (std::size_t a = 0; a < merged.size(); ++a)
      for (std::size_t b = a + 1; b < merged.size(); ++b) EXPECT_FALSE(raster::Overlap(merged[a], merged[b]));
  }
  // Two far apart stay two; two near each other become one.
  EXPECT_EQ(raster::Merge({Rect{0, 0, 10, 10}, Rect{100, 100, 110, 110}}, 8, 12).size(), 2u);
  EXPECT_EQ(raster::Merge({Rect{0, 0, 10, 10}, Rect{14, 0, 20, 10}}, 8, 12).size(), 1u);
}

}  // namespace
