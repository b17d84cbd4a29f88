/* The baseline for the GPU path's busy frame: a plain SDL2 program that draws
 * what the busy board shows in the simplest way SDL's renderer offers. The
 * background colour (the board has no background picture), then 14 tubes in rows of 5, 5 and 4, each a
 * glass picture (rounded bottom, outline, a translucent inside) over four
 * coloured bands; six of them tilt back and forth as pouring tubes do (glass
 * turned by SDL_RenderCopyEx, bands as turned quads through SDL_RenderGeometry),
 * the others stand (bands as filled rectangles).
 *   plain_tubes [--size WxH] [--frames N] [--warmup N]
 * Every frame is finished by the driver (a one-pixel read-back) and presented;
 * prints "frame-us X draw-calls N" for the timed frames to stdout. The renderer
 * is SDL's choice, or SDL_RENDER_DRIVER's. */
#include <SDL.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static SDL_Texture* MakeGlass(SDL_Renderer* r, int w, int h) {
  Uint32* px = calloc((size_t)w * h, 4);
  const float rad = w * 0.5f, wall = w / 16.0f + 1.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float cx = x + 0.5f - rad, cy = y + 0.5f;
      float d; /* distance inside the outline */
      if (cy < h - rad) {
        d = rad - fabsf(cx);
      } else {
        const float dy = cy - (h - rad);
        d = rad - sqrtf(cx * cx + dy * dy);
      }
      if (cy < wall) d = d < cy ? d : cy;
      if (d <= 0) continue;
      const Uint8 a = d < wall ? 210 : 40;
      const Uint8 c = d < wall ? 220 : 120;
      px[(size_t)y * w + x] = (Uint32)a << 24 | (Uint32)c << 16 | (Uint32)c << 8 | c;
    }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(t, NULL, px, w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  free(px);
  return t;
}

static const SDL_Color kBands[8] = {{220, 30, 40, 255},  {30, 140, 240, 255}, {250, 230, 20, 255},
                                    {100, 210, 30, 255}, {150, 40, 240, 255}, {250, 50, 120, 255},
                                    {30, 230, 180, 255}, {250, 180, 140, 255}};

/* One frame at time t (seconds); returns its draw calls. */
static int DrawFrame(SDL_Renderer* r, SDL_Texture* glass, int w, float s, float t) {
  int calls = 0;
  SDL_SetRenderDrawColor(r, 28, 34, 52, 255);
  SDL_RenderClear(r);
  const float tw = 46 * s, th = 146 * s;
  const int rows[3] = {5, 5, 4};
  int k = 0;
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < rows[row]; ++i, ++k) {
      const float gap = (w - rows[row] * tw) / (rows[row] + 1);
      const float x = gap + i * (tw + gap), y = (180 + row * 190) * s;
      const int tilted = k % 2 == 0 && k < 12;
      const float angle = tilted ? 35.0f * (1.0f - cosf(t * 2.0f + k)) : 0.0f;
      const float bandH = th * 0.18f, inset = tw * 0.12f;
      if (!tilted) {
        for (int b = 0; b < 4; ++b) {
          const SDL_Color c = kBands[(k + b) % 8];
          const SDL_FRect band = {x + inset, y + th - inset - (b + 1) * bandH, tw - 2 * inset, bandH};
          SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
          SDL_RenderFillRectF(r, &band);
          ++calls;
        }
      } else {
        /* Turned about the tube's top centre, as a pouring tube leans. */
        const float a = angle * 3.14159265f / 180.0f, ca = cosf(a), sa = sinf(a);
        const float px = x + tw * 0.5f, py = y;
        SDL_Vertex v[16];
        int idx[24];
        for (int b = 0; b < 4; ++b) {
          const float x0 = x + inset, x1 = x + tw - inset;
          const float y1 = y + th - inset - b * bandH, y0 = y1 - bandH;
          const float cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
          for (int q = 0; q < 4; ++q) {
            const float dx = cx[q] - px, dy = cy[q] - py;
            v[b * 4 + q].position.x = px + dx * ca - dy * sa;
            v[b * 4 + q].position.y = py + dx * sa + dy * ca;
            v[b * 4 + q].color = kBands[(k + b) % 8];
            v[b * 4 + q].tex_coord.x = v[b * 4 + q].tex_coord.y = 0;
          }
          const int base = b * 4, tri[6] = {0, 1, 2, 0, 2, 3};
          for (int j = 0; j < 6; ++j) idx[b * 6 + j] = base + tri[j];
        }
        SDL_RenderGeometry(r, NULL, v, 16, idx, 24);
        ++calls;
      }
      const SDL_FRect dst = {x, y, tw, th};
      const SDL_FPoint pivot = {tw * 0.5f, 0};
      SDL_RenderCopyExF(r, glass, NULL, &dst, angle, &pivot, SDL_FLIP_NONE);
      ++calls;
    }
  return calls;
}

int main(int argc, char** argv) {
  int w = 540, h = 960, frames = 600, warmup = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--size") == 0) sscanf(argv[i + 1], "%dx%d", &w, &h);
    if (strcmp(argv[i], "--frames") == 0) frames = atoi(argv[i + 1]);
    if (strcmp(argv[i], "--warmup") == 0) warmup = atoi(argv[i + 1]);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "plain_tubes: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("tubes", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : NULL;
  if (!r) {
    fprintf(stderr, "plain_tubes: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  const float s = w / 540.0f;
  SDL_Texture* glass = MakeGlass(r, (int)(46 * s), (int)(146 * s));
  SDL_RendererInfo info;
  SDL_GetRendererInfo(r, &info);
  Uint32 pixel;
  const SDL_Rect one = {0, 0, 1, 1};
  Uint64 t0 = 0;
  int calls = 0;
  for (int f = 0; f < warmup + frames; ++f) {
    if (f == warmup) t0 = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    calls = DrawFrame(r, glass, w, s, f / 60.0f);
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    SDL_RenderPresent(r);
  }
  const double us = (double)(SDL_GetPerformanceCounter() - t0) * 1e6 / SDL_GetPerformanceFrequency() / frames;
  printf("frame-us %.1f draw-calls %d renderer %s\n", us, calls, info.name);
  SDL_Quit();
  return 0;
}
