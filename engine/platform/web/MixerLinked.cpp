// No shared libraries in a page: the sound mixer is linked in.
#include "engine/media/MixerApi.h"

namespace engine {

void* BindMixer(const std::string&, MixerApi& api, std::string&) {
  api = MixerApi{
      &Mix_OpenAudio,        &Mix_CloseAudio, &Mix_AllocateChannels, &Mix_QuerySpec, &Mix_LoadWAV_RW, &Mix_FreeChunk,
      &Mix_PlayChannelTimed, &Mix_Volume,     &Mix_HaltChannel,      &Mix_Playing,   &Mix_Pause,      &Mix_Resume};
  static int linkedIn = 0;
  return &linkedIn;
}

}  // namespace engine
