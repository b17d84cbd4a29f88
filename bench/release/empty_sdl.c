/* The baseline for the start-up and memory figures: an SDL2 program that opens
 * the same 540 x 960 window the game opens, clears it, presents one frame and
 * exits. Built and run exactly like the game, on the same video driver. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

int main(int argc, char** argv) {
  int w = 540, h = 960;
  for (int i = 1; i + 1 < argc; ++i) {
    if (strcmp(argv[i], "--window") == 0) sscanf(argv[i + 1], "%dx%d", &w, &h);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "empty_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("Decant", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!win) {
    fprintf(stderr, "empty_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
  if (!r) r = SDL_CreateRenderer(win, -1, 0);
  if (!r) {
    fprintf(stderr, "empty_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(r, 30, 34, 52, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  /* Started through stamp_exec: say how long the first frame took, as the game does. */
  const char* exec_ns = getenv("DECANT_EXEC_NS");
  if (exec_ns) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const long long now = (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
    fprintf(stderr, "first-frame-us %lld\n", (now - atoll(exec_ns)) / 1000);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
