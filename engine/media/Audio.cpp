#include "engine/media/Audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/MediaAssets.h"

namespace engine {

struct AudioClip::Data {
  std::string name;
  Mix_Chunk* chunk = nullptr;  // null while sound is silent
  float length = 0.0f;
  ~Data() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

class AudioClipsAccess {
 public:
  static AudioClip Make(std::shared_ptr<AudioClip::Data> d) {
    AudioClip c;
    c.data_ = std::move(d);
    return c;
  }
};

namespace {

constexpr int kChannels = 32;

struct AudioState {
  bool tried = false;
  bool open = false;
  std::string driver;
  int playCount = 0;
  int frequency = 44100;
  Uint16 format = MIX_DEFAULT_FORMAT;
  int channels = 2;
  // Which source owns each mixer channel (null: a one-shot or nobody).
  std::vector<const AudioSource*> owners = std::vector<const AudioSource*>(kChannels, nullptr);
};

AudioState& State() {
  static AudioState s;
  return s;
}

std::unordered_map<std::string, AudioClip>& Cache() {
  // Never destroyed: clips must not be freed after the mixer shut down at exit.
  static auto* cache = new std::unordered_map<std::string, AudioClip>();
  return *cache;
}

void EnsureOpen() {
  if (!State().tried) Audio::Open();
}

int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Length of a WAV without the mixer (used when sound is silent).
float WavLength(const std::string& path) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    throw std::runtime_error("cannot read sound " + path + ": " + SDL_GetError());
  }
  SDL_FreeWAV(buf);
  const int bytesPerFrame = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  return bytesPerFrame > 0 && spec.freq > 0 ? static_cast<float>(len) / static_cast<float>(bytesPerFrame * spec.freq)
                                            : 0.0f;
}

}  // namespace

const std::string& AudioClip::name() const {
  static const std::string empty;
  return data_ ? data_->name : empty;
}

float AudioClip::length() const { return data_ ? data_->length : 0.0f; }

bool Audio::Open(const std::vector<std::string>& drivers) {
  AudioState& s = State();
  if (s.open) return true;
  s.tried = true;
  std::string firstError;
  for (std::size_t i = 0; i < drivers.size(); ++i) {
    const std::string& d = drivers[i];
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    int rc = 0;
    if (d.empty()) {
      rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    } else {
      // The mixer starts SDL's audio on whatever SDL_AUDIODRIVER names.
      const char* saved = SDL_getenv("SDL_AUDIODRIVER");
      const std::string keep = saved ? saved : "";
      SDL_setenv("SDL_AUDIODRIVER", d.c_str(), 1);
      rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
      SDL_setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    }
    if (rc == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
      s.open = true;
      const char* cur = SDL_GetCurrentAudioDriver();
      s.driver = cur ? cur : d;
      Mix_AllocateChannels(kChannels);
      Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
      if (i > 0) Log::Info("audio: no sound device (" + firstError + "); using the " + s.driver + " driver");
      return true;
    }
    if (firstError.empty()) firstError = SDL_GetError();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  Log::Info("audio: no sound device (" + firstError + "); running silent");
  return false;
}

void Audio::Close() {
  AudioState& s = State();
  AudioClips::ClearCache();
  if (s.open) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.open = false;
  s.tried = false;
  s.driver.clear();
  std::fill(s.owners.begin(), s.owners.end(), nullptr);
}

bool Audio::isOpen() { return State().open; }
bool Audio::isSilent() { return State().tried && !State().open; }
std::string Audio::driverName() { return State().driver; }
int Audio::playCount() { return State().playCount; }

void Audio::PlayClipAtPoint(const AudioClip& clip, const Vec3& /*position*/, float volume) {
  if (!clip) return;
  EnsureOpen();
  AudioState& s = State();
  ++s.playCount;
  if (!s.open || !clip.data()->chunk) return;
  int ch = Mix_PlayChannel(-1, clip.data()->chunk, 0);
  if (ch >= 0 && ch < kChannels) {
    s.owners[static_cast<std::size_t>(ch)] = nullptr;
    Mix_Volume(ch, ToMixVolume(volume));
  }
}

namespace AudioClips {

AudioClip LoadFile(const std::string& path, const std::string& name) {
  EnsureOpen();
  auto d = std::make_shared<AudioClip::Data>();
  d->name = name.empty() ? path : name;
  if (State().open) {
    d->chunk = Mix_LoadWAV(path.c_str());
    if (!d->chunk) throw std::runtime_error("cannot read sound " + path + ": " + Mix_GetError());
    const AudioState& s = State();
    const int bytesPerFrame = (SDL_AUDIO_BITSIZE(s.format) / 8) * s.channels;
    d->length = static_cast<float>(d->chunk->alen) / static_cast<float>(bytesPerFrame * s.frequency);
  } else {
    d->length = WavLength(path);
  }
  return AudioClipsAccess::Make(std::move(d));
}

AudioClip Get(const std::string& name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto path = MediaAssets::Find("sounds/" + name + ".wav");
  if (!path) throw std::runtime_error("no sound named \"" + name + "\" in " + MediaAssets::Root() + "/sounds");
  AudioClip c = LoadFile(*path, name);
  cache.emplace(name, c);
  return c;
}

void ClearCache() { Cache().clear(); }

}  // namespace AudioClips

AudioSource::~AudioSource() { Stop(); }

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  EnsureOpen();
  AudioState& s = State();
  ++s.playCount;
  if (!s.open || !clip.data()->chunk) {
    silentEnd_ = Time::timeAsDouble() + clip.length();
    return;
  }
  int ch = Mix_PlayChannel(-1, clip.data()->chunk, loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return;
  Mix_Volume(ch, ToMixVolume(volume));
  s.owners[static_cast<std::size_t>(ch)] = this;
  channel_ = ch;
}

void AudioSource::PlayOneShot(const AudioClip& other, float volumeScale) {
  Audio::PlayClipAtPoint(other, Vec3{}, volume * volumeScale);
}

void AudioSource::Stop() {
  silentEnd_ = -1.0;
  if (channel_ < 0) return;
  AudioState& s = State();
  if (s.open && s.owners[static_cast<std::size_t>(channel_)] == this) {
    Mix_HaltChannel(channel_);
    s.owners[static_cast<std::size_t>(channel_)] = nullptr;
  }
  channel_ = -1;
}

bool AudioSource::isPlaying() const {
  if (silentEnd_ >= 0.0) return loop || Time::timeAsDouble() < silentEnd_;
  if (channel_ < 0) return false;
  const AudioState& s = State();
  return s.open && s.owners[static_cast<std::size_t>(channel_)] == this && Mix_Playing(channel_) != 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
