// The desktop opens the sound mixer library when sound is first needed.
#include <SDL2/SDL.h>

#include <type_traits>

#include "engine/media/MixerApi.h"

namespace engine {

// Loads the mixer library and looks up its functions by name into a local table; returns the
// library's handle, which must stay loaded while the table is in use, or null with the reason in
// `error`.
void* BindMixer(const std::string& library, MixerApi& out, std::string& error) {
  void* h = SDL_LoadObject(library.c_str());
  if (!h) {
    error = SDL_GetError();
    return nullptr;
  }
  MixerApi api;
  bool ok = true;
  auto bind = [&](auto& fn, const char* sym) {
    void* f = SDL_LoadFunction(h, sym);
    // Later lookups still run after a miss, but `error` keeps naming the first missing symbol.
    if (!f && ok) {
      ok = false;
      error = std::string("no ") + sym + " in " + library;
    }
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(f);
  };
  bind(api.OpenAudio, "Mix_OpenAudio");
  bind(api.CloseAudio, "Mix_CloseAudio");
  bind(api.AllocateChannels, "Mix_AllocateChannels");
  bind(api.QuerySpec, "Mix_QuerySpec");
  bind(api.LoadWAV_RW, "Mix_LoadWAV_RW");
  bind(api.FreeChunk, "Mix_FreeChunk");
  bind(api.PlayChannelTimed, "Mix_PlayChannelTimed");
  bind(api.Volume, "Mix_Volume");
  bind(api.HaltChannel, "Mix_HaltChannel");
  bind(api.Playing, "Mix_Playing");
  bind(api.Pause, "Mix_Pause");
  bind(api.Resume, "Mix_Resume");
  if (!ok) {
    // `out` is still untouched here, so the caller gets no pointers into the unloaded library.
    SDL_UnloadObject(h);
    return nullptr;
  }
  out = api;
  return h;
}

}  // namespace engine
