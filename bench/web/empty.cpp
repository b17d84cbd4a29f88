// The baseline page: an empty SDL2 program built like the game (same compiler
// flags, same SDL2 build, threads, WebGL through SDL's GLES2 renderer, same
// page shell): one cleared frame at the device's pixels, then an idle loop.
#include <SDL2/SDL.h>
#include <emscripten.h>

// The JavaScript inside EM_JS and EM_ASM is not C++: the formatter would break its
// operators (`!==` becomes `! ==`), so this file keeps the layout it is written in.
// clang-format off
namespace {

SDL_Renderer* g_renderer = nullptr;
bool g_drawn = false;

void Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  if (g_drawn) return;
  SDL_SetRenderDrawColor(g_renderer, 0x1C, 0x24, 0x38, 0xFF);
  SDL_RenderClear(g_renderer);
  SDL_RenderPresent(g_renderer);
  g_drawn = true;
  EM_ASM(performance.mark("decant-first-frame"));
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("empty", 0, 0, 540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!g_renderer) return 1;
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
