// The two drawing paths side by side on the busiest screens: our rasterizer
// (smooth) and an SDL renderer with linear filtering and feathered edges, the
// GPU one (GLES2 on the headless EGL display) when it can be had, else SDL's
// software one. They must give the same picture within a small tolerance:
// edges and filtering differ by a level or two, a missing, misplaced or
// stair-stepped shape does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/Image.h"
#include "engine/media/RenderContext.h"
#include "engine/media/Rendering.h"
#include "engine/prefs/Prefs.h"
#include "game/board/Board.h"
#include "game/data/LevelStore.h"
#include "game/data/PlayerData.h"
#include "game/solver/Solver.h"
#include "game/ui/LevelComplete.h"
#include "game/ui/SceneChanger.h"
#include "game/ui/Scenes.h"

namespace decant {
namespace {

using engine::Image;

struct Difference {
  double mean = 0;      // mean absolute difference per channel, in levels
  double farShare = 0;  // share of pixels with a channel more than 48 levels off
};

Difference Compare(const Image& a, const Image& b) {
  Difference d;
  long long far = 0;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const engine::Rgba8 p = a.At(x, y), q = b.At(x, y);
      const int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
      sum += dr + dg + db;
      far += std::max({dr, dg, db}) > 48;
    }
  const double n = static_cast<double>(a.width()) * a.height();
  d.mean = sum / (3 * n);
  d.farShare = static_cast<double>(far) / n;
  return d;
}

// An SDL renderer drawing into a 540 x 960 output, and what owns it.
class SdlPath {
 public:
  SdlPath() {
    if (SDL_VideoInit("offscreen") == 0) {
      video_ = true;
      window_ = SDL_CreateWindow("paths", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
      if (window_) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, 0))
          ctx_ = std::make_unique<engine::RenderContext>(r, true);
      }
    }
    if (!ctx_) {
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
      ctx_ = std::make_unique<engine::RenderContext>(SDL_CreateSoftwareRenderer(surface_), true);
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(ctx_->sdl(), &info);
    name_ = info.name;
  }
  ~SdlPath() {
    ctx_.reset();
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_VideoQuit();
  }
  Image Draw(const engine::FrameDraw& frame) {
    ctx_->Draw(frame.clear, frame.list);
    return ctx_->ReadPixels();
  }
  const std::string& name() const { return name_; }
  int drawCalls() const { return ctx_->lastDrawCalls(); }
  engine::RenderContext& context() { return *ctx_; }

 private:
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  std::unique_ptr<engine::RenderContext> ctx_;
  std::string name_;
};

bool StepUntil(engine::HeadlessDriver& d, const std::function<bool()>& done) {
  for (int i = 0; i < 900 && !done(); ++i) d.Step(1);
  return done();
}

TEST(DrawingPaths, GiveTheSamePictureOnTheBusiestScreens) {
  engine::Prefs::UseInMemoryForTests();
  PlayerData::SetInt("Easy_Level_Complete", 11);
  PlayerData::SetPlayCount(1);  // no interstitial or rate prompt over the card
  engine::HeadlessDriver driver;
  engine::Random::Seed(7);
  RegisterGameScenes();
  driver.LoadScene(SceneChanger::kMenuScene);
  driver.Step(30);
  decant::LevelToPlay next;
  next.level = LevelStore::LoadLevel(GameDifficulty::Easy, 12);
  PlayerData::levelToPlay = next;
  driver.LoadScene(SceneChanger::kGameScene);
  driver.Step(30);
  Board* board = Board::Instance;
  ASSERT_NE(board, nullptr);

  SdlPath sdl;
  auto check = [&](const char* screen) {
    SCOPED_TRACE(std::string(screen) + " on " + sdl.name());
    engine::FrameDraw frame;
    engine::BuildFrame(frame, 540, 960);
    const Image ours = driver.ReadPixels();
    const Image theirs = sdl.Draw(frame);
    const Difference d = Compare(ours, theirs);
    // DECANT_PATHS_DIR=DIR keeps both pictures, to look at.
    if (const char* dir = std::getenv("DECANT_PATHS_DIR")) {
      const std::string stem = std::string(dir) + "/" + (screen[0] == 'a' ? "pour" : "card");
      engine::SavePng(ours, stem + "-raster.png");
      engine::SavePng(theirs, stem + "-" + sdl.name() + ".png");
    }
    // Measured on GLES2: 0.07-0.22 levels and at most 0.004 % far off; the
    // sharp rasterizer's pour is 0.39 % off. SDL's software renderer samples
    // and blends its own way (0.6-0.9 levels, 0.26-0.45 %): looser there.
    const bool gpu = sdl.name().rfind("opengl", 0) == 0;
    EXPECT_LT(d.mean, gpu ? 0.5 : 1.5);
    EXPECT_LT(d.farShare, gpu ? 0.0005 : 0.01);
    // Consecutive pieces of one texture go to the renderer as one call.
    int pieces = 0;
    for (const auto& c : frame.list.commands())
      pieces += c.indexCount > 0 || c.kind == engine::DrawList::Command::Kind::Fill ||
                c.kind == engine::DrawList::Command::Kind::Copy;
    EXPECT_LT(sdl.drawCalls() * 2, pieces);
    std::printf("%s on %s: mean %.3f levels, %.4f %% of pixels far off; %d draw calls for %d pieces\n", screen,
                sdl.name().c_str(), d.mean, 100 * d.farShare, sdl.drawCalls(), pieces);
  };

  BoardState level;
  for (const LevelColumn& column : *board->Level().map) level.tubes.emplace_back(column.begin(), column.end());
  const solver::Result solution = solver::Solve(level);
  ASSERT_FALSE(solution.moves.empty());
  bool checkedPour = false;
  for (const Move& m : solution.moves) {
    driver.PressAtWorld(board->TapPoint(static_cast<std::size_t>(m.from)));
    driver.Step(15);
    driver.PressAtWorld(board->TapPoint(static_cast<std::size_t>(m.to)));
    if (!checkedPour) {
      driver.Step(20);  // the source tilted over the target, liquid flowing
      check("a pour");
      checkedPour = true;
    }
    StepUntil(driver, [board] { return board->IsAtRest(); });
  }
  WinPopup* popup = LevelCompleteController::Instance ? LevelCompleteController::Instance->parts.winPopup : nullptr;
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(StepUntil(driver, [popup] { return popup->CurrentState() == PanelState::Show; }));
  driver.Step(24);  // the confetti in the air
  check("the level-complete card");
}

// A picture of w x h texels: `inside` with a one-texel frame of `edge`, so a
// sample that strays past the picture's border shows.
Image Framed(int w, int h, engine::Rgba8 inside, engine::Rgba8 edge) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.Set(x, y, x == 0 || y == 0 || x == w - 1 || y == h - 1 ? edge : inside);
  return img;
}

// Stretched, cut and turned pieces of two pictures between plain shapes.
engine::DrawList Pieces(const engine::Texture& a, const engine::Texture& b) {
  engine::DrawList list;
  const SDL_Color tint{255, 255, 255, 255};
  auto upright = [&](const engine::Texture& t, float x, float y, float w, float h, float u0, float u1) {
    const SDL_FPoint pos[4] = {{x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}};
    const SDL_FPoint uv[4] = {{u0, u1}, {u1, u1}, {u1, u0}, {u0, u0}};
    list.AddQuad(t, pos, uv, tint);
  };
  upright(a, 10, 10, 120, 90, 0.0f, 1.0f);      // the whole picture, stretched
  upright({}, 140, 10, 60, 60, 0.0f, 1.0f);     // plain colour between pictures
  upright(b, 210, 10, 100, 140, 0.25f, 0.75f);  // a cut from its middle
  const SDL_FPoint turned[4] = {{60, 300}, {190, 240}, {250, 370}, {120, 430}};
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  list.AddQuad(b, turned, uv, SDL_Color{255, 200, 200, 230});
  const SDL_FPoint poly[5] = {{300, 300}, {380, 290}, {420, 360}, {360, 420}, {290, 380}};
  list.AddPolygon(poly, 5, SDL_Color{40, 200, 90, 255});
  upright(a, 300, 450, 200, 30, 0.0f, 1.0f);
  return list;
}

TEST(DrawingPaths, AtlasPicturesLookAsTheirOwnTexturesAndGoInOneCall) {
  SdlPath sdl;
  const engine::Rgba8 red{220, 40, 40, 255}, blue{40, 60, 230, 255}, white{255, 255, 255, 255};
  const Image ia = Framed(8, 6, red, white), ib = Framed(12, 12, blue, engine::Rgba8{250, 220, 0, 160});
  // Kept sprites go to the atlas, uploaded as they are kept; the others have textures of their own.
  const engine::Sprite keptA = engine::Sprite::Create(engine::MakeTexture(ia));
  const engine::Sprite keptB = engine::Sprite::Create(engine::MakeTexture(ib));
  engine::Sprites::Keep(keptA);
  engine::Sprites::Keep(keptB);
  EXPECT_EQ(sdl.context().atlasPages(), sdl.name().rfind("opengl", 0) == 0 || sdl.name() == "software" ? 1 : 0);
  const engine::Texture ownA = engine::MakeTexture(ia), ownB = engine::MakeTexture(ib);

  const SDL_Color clear{20, 24, 40, 255};
  sdl.context().Draw(clear, Pieces(keptA.texture(), keptB.texture()));
  const Image atlas = sdl.context().ReadPixels();
  const int atlasCalls = sdl.drawCalls();
  sdl.context().Draw(clear, Pieces(ownA, ownB));
  const Image own = sdl.context().ReadPixels();
  SCOPED_TRACE(sdl.name());
  EXPECT_EQ(atlasCalls, 1);
  EXPECT_GT(sdl.drawCalls(), 1);
  const Difference d = Compare(atlas, own);
  EXPECT_LT(d.mean, 0.01);
  EXPECT_EQ(d.farShare, 0.0);
  if (const char* dir = std::getenv("DECANT_PATHS_DIR")) {
    engine::SavePng(atlas, std::string(dir) + "/atlas.png");
    engine::SavePng(own, std::string(dir) + "/own.png");
  }
}

TEST(DrawingPaths, APictureOfOneColourARowLooksAsSampledWithoutATexture) {
  SdlPath sdl;
  const engine::Rgba8 rows[] = {{250, 30, 30, 255},   {30, 240, 60, 255}, {20, 40, 250, 255},
                                {255, 255, 255, 255}, {10, 10, 10, 255},  {200, 120, 0, 160}};
  // `bands` has one colour a row (drawn as colour bands); `sampled` is the same
  // with another first column, so it is drawn from its texture: a cut that
  // leaves that column out shows the same picture.
  Image bands(4, 6), sampled(4, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) {
      bands.Set(x, y, rows[y]);
      sampled.Set(x, y, x == 0 ? engine::Rgba8{0, 0, 0, 0} : rows[y]);
    }
  const SDL_Color clear{20, 24, 40, 255};
  auto draw = [&](const engine::Texture& t, float u0) {
    engine::DrawList list;
    const SDL_FPoint pos[4] = {{40, 900}, {500, 900}, {500, 60}, {40, 60}};
    const SDL_FPoint uv[4] = {{u0, 1}, {1, 1}, {1, 0}, {u0, 0}};
    list.AddQuad(t, pos, uv, SDL_Color{255, 255, 255, 255});
    sdl.context().Draw(clear, list);
    return sdl.context().ReadPixels();
  };
  const Image a = draw(engine::MakeTexture(bands), 0.0f);
  const Image b = draw(engine::MakeTexture(sampled), 0.5f);
  SCOPED_TRACE(sdl.name());
  // Vertex colours and texture filtering round their blends apart by a level.
  const Difference d = Compare(a, b);
  EXPECT_LT(d.mean, 0.2);
  EXPECT_EQ(d.farShare, 0.0);
}

}  // namespace
}  // namespace decant
