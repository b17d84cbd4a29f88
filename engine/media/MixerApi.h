#pragma once
// The few sound mixer calls Audio.cpp makes, and where they come from: the
// desktop opens the mixer library the first time sound is needed, so start-up
// does not pay for it and its many codec libraries
// (platform/desktop/MixerLoaded.cpp); a page has it linked in
// (platform/web/MixerLinked.cpp). Their types come from the mixer's own header.
#include <SDL2/SDL_mixer.h>

#include <string>

namespace engine {

struct MixerApi {
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
};

/// Fills `api` with the mixer's calls from `library` (where libraries are
/// loaded) and returns a handle that stays valid for the rest of the process,
/// or null with the reason in `error` when the library or a call is missing.
void* BindMixer(const std::string& library, MixerApi& api, std::string& error);

}  // namespace engine
