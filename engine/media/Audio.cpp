/*
 * Sound playback over SDL2_mixer, whose functions are bound at run time into one shared table. The
 * first request for a sound or a clip makes the one automatic attempt to open a device; the
 * outcome stays in AudioState until Close. A started sound gets a mixer channel, and the owners
 * table records which AudioSource holds it, so a source can tell its own sound from a later one on
 * the same channel. When nothing opens, clips carry only a length and sources time themselves by
 * the game clock.
 */
#include "engine/media/Audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/MediaAssets.h"
#include "engine/media/MixerApi.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

// Returned by reference because SetMixerLibrary assigns the new name through it.
std::string& MixerLibraryName() {
  static std::string name = "libSDL2_mixer-2.0.so.0";
  return name;
}

// A set `tried` with a null `handle` is a remembered failure, with the reason in `error`;
// resetting the struct allows a new attempt.
struct MixerLoad {
  bool tried = false;
  void* handle = nullptr;
  MixerApi api;
  std::string error;
};

MixerLoad& Loaded() {
  static MixerLoad m;
  return m;
}

// The mixer's calls, or null (with the reason in Loaded().error) when the
// library or one of its calls is missing. Tried once per library name; the
// library stays loaded for the rest of the process (clips freed at exit still
// call into it).
const MixerApi* Mixer() {
  MixerLoad& m = Loaded();
  if (m.tried) return m.handle ? &m.api : nullptr;
  m.tried = true;
  m.handle = BindMixer(MixerLibraryName(), m.api, m.error);
  return m.handle ? &m.api : nullptr;
}

}  // namespace

// Shared by all copies of a clip, so the chunk is freed when the last copy goes. The free function
// is kept here because SetMixerLibrary can replace the shared call table while older clips are
// still alive.
struct AudioClip::Data {
  std::string name;
  Mix_Chunk* chunk = nullptr;                    // null while sound is silent
  decltype(&Mix_FreeChunk) freeChunk = nullptr;  // from the mixer that made the chunk
  float length = 0.0f;
  ~Data() {
    if (chunk && freeChunk) freeChunk(chunk);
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

// Both the number of mixer channels asked for and the size of the owners table, so a channel
// number is checked against it before it is used as an index.
constexpr int kChannels = 32;

// `tried` without `open` is the silent state. Close resets the open state and the owners, but the
// pause flag, the play count and the preferred drivers outlive it.
struct AudioState {
  bool tried = false;
  std::vector<std::string> preferred = {"", "dummy"};
  bool open = false;
  std::string driver;
  int playCount = 0;
  int frequency = 44100;
  Uint16 format = MIX_DEFAULT_FORMAT;
  int channels = 2;
  bool paused = false;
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
  Audio::OpenPreferred();
}

int ToMixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Length of a WAV without the mixer (used when sound is silent).
float WavLength(const std::string& path) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    throw std::runtime_error("cannot read sound " + path + ": " + SDL_GetError());
  }
  SDL_FreeWAV(buf);
  // Bytes for one sample on every channel: 16-bit stereo takes 2 * 2 = 4, so 176400 bytes at 44100
  // Hz last one second. A header with zero values yields length 0 instead of a division by zero.
  const int bytesPerFrame = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  return bytesPerFrame > 0 && spec.freq > 0 ? static_cast<float>(len) / static_cast<float>(bytesPerFrame * spec.freq)
                                            : 0.0f;
}

}  // namespace

const std::string& AudioClip::name() const {
  static const std::string empty;
  return data_ ? data_->name : empty;
}

float AudioClip::length() const {
  return data_ ? data_->length : 0.0f;
}

bool Audio::Open(const std::vector<std::string>& drivers) {
  AudioState& s = State();
  if (s.open) return true;
  // Set before anything can fail, so a missing library or device is not probed again by each later
  // sound.
  s.tried = true;
  const MixerApi* mix = Mixer();
  if (!mix) {
    Log::Info("audio: no sound library (" + Loaded().error + "); running silent");
    return false;
  }
  std::string firstError;
  for (std::size_t i = 0; i < drivers.size(); ++i) {
    const std::string& d = drivers[i];
    // SDL only counts a second start of a running subsystem and keeps its driver, so audio is shut
    // down before another driver is tried.
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    int rc = 0;
    if (d.empty()) {
      platform::BeforeSoundProbe();
      rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    } else {
      // The mixer starts SDL's audio on whatever SDL_AUDIODRIVER names.
      const char* saved = SDL_getenv("SDL_AUDIODRIVER");
      // Copied, because the pointer from SDL_getenv may not survive the SDL_setenv below.
      const std::string keep = saved ? saved : "";
      SDL_setenv("SDL_AUDIODRIVER", d.c_str(), 1);
      rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
      SDL_setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    }
    // A buffer of 1024 sample frames at 44100 Hz is about 23 ms of sound.
    if (rc == 0 && mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
      s.open = true;
      const char* cur = SDL_GetCurrentAudioDriver();
      s.driver = cur ? cur : d;
      mix->AllocateChannels(kChannels);
      // The device may settle on another format than the one asked for; LoadFile needs the real
      // one to turn bytes into seconds.
      mix->QuerySpec(&s.frequency, &s.format, &s.channels);
      if (i > 0) Log::Info("audio: no sound device (" + firstError + "); using the " + s.driver + " driver");
      return true;
    }
    // The first failure is the one worth reporting; later drivers are only fallbacks.
    if (firstError.empty()) firstError = SDL_GetError();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  Log::Info("audio: no sound device (" + firstError + "); running silent");
  return false;
}

void Audio::Close() {
  AudioState& s = State();
  // Goes first, while the mixer is still open, so chunks held only by the cache are freed before
  // CloseAudio. It also drops clips loaded in silence, which have no chunk and would stay mute
  // after a later successful open.
  AudioClips::ClearCache();
  if (s.open) {
    Loaded().api.HaltChannel(-1);
    Loaded().api.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.open = false;
  s.tried = false;
  s.driver.clear();
  // Sources may still remember a channel number; with no owner recorded, their Stop and isPlaying
  // leave that channel alone.
  std::fill(s.owners.begin(), s.owners.end(), nullptr);
}

bool Audio::OpenPreferred() {
  if (State().tried) return State().open;
  return Open(State().preferred);
}

void Audio::SetPreferredDrivers(std::vector<std::string> drivers) {
  State().preferred = std::move(drivers);
}

void Audio::SetMixerLibrary(const std::string& name) {
  Close();
  MixerLoad& m = Loaded();
  // Only a successful load is kept. Naming a library that failed before falls through and gives it
  // another try.
  if (m.handle && name == MixerLibraryName()) return;
  // A library already loaded stays mapped: clips made with it may still be freed.
  m = MixerLoad{};
  MixerLibraryName() = name;
}

bool Audio::mixerLoaded() {
  return Loaded().handle != nullptr;
}

bool Audio::isOpen() {
  return State().open;
}
bool Audio::isSilent() {
  return State().tried && !State().open;
}
std::string Audio::driverName() {
  return State().driver;
}
int Audio::playCount() {
  return State().playCount;
}

void Audio::SetPaused(bool paused) {
  AudioState& s = State();
  if (s.paused == paused) return;
  s.paused = paused;
  // The flag is kept even while closed, and sounds started later are paused one by one.
  if (!s.open) return;
  if (paused) {
    Loaded().api.Pause(-1);
  } else {
    Loaded().api.Resume(-1);
  }
}

bool Audio::isPaused() {
  return State().paused;
}

void Audio::PlayClipAtPoint(const AudioClip& clip, const Vec3& /*position*/, float volume) {
  if (!clip) return;
  EnsureOpen();
  AudioState& s = State();
  ++s.playCount;
  if (!s.open || !clip.data()->chunk) return;
  // The arguments mean any free channel, no repeats and no time limit. With every channel busy the
  // result is -1 and the sound is dropped.
  int ch = Loaded().api.PlayChannelTimed(-1, clip.data()->chunk, 0, -1);
  if (ch >= 0 && ch < kChannels) {
    // The entry may still name a source whose clip ended here; left in place, that source's Stop
    // would cut off this one-shot.
    s.owners[static_cast<std::size_t>(ch)] = nullptr;
    Loaded().api.Volume(ch, ToMixVolume(volume));
    if (s.paused) Loaded().api.Pause(ch);
  }
}

namespace AudioClips {

AudioClip LoadFile(const std::string& path, const std::string& name) {
  EnsureOpen();
  auto d = std::make_shared<AudioClip::Data>();
  d->name = name.empty() ? path : name;
  if (State().open) {
    d->freeChunk = Loaded().api.FreeChunk;
    // The final 1 makes the mixer close the file handle itself.
    d->chunk = Loaded().api.LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!d->chunk) throw std::runtime_error("cannot read sound " + path + ": " + SDL_GetError());
    const AudioState& s = State();
    const int bytesPerFrame = (SDL_AUDIO_BITSIZE(s.format) / 8) * s.channels;
    // The mixer converts samples to the output format on loading, so the length follows from the
    // device's spec, not the file's: 88200 bytes at 4 bytes a frame and 44100 Hz are 0.5 s.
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
  // Reached only after a successful load, so a name that failed is looked up afresh next time.
  cache.emplace(name, c);
  return c;
}

void ClearCache() {
  Cache().clear();
}

}  // namespace AudioClips

// The owners table holds plain pointers, so a source must take itself out before it goes.
AudioSource::~AudioSource() {
  Stop();
}

void AudioSource::Play() {
  // Comes before the empty-clip test, so Play with no clip still ends the earlier sound.
  Stop();
  if (!clip) return;
  EnsureOpen();
  AudioState& s = State();
  ++s.playCount;
  if (!s.open || !clip.data()->chunk) {
    // Nothing will report the end of the clip, so it is worked out in game time.
    silentEnd_ = Time::timeAsDouble() + clip.length();
    return;
  }
  int ch = Loaded().api.PlayChannelTimed(-1, clip.data()->chunk, loop ? -1 : 0, -1);
  if (ch < 0 || ch >= kChannels) return;
  Loaded().api.Volume(ch, ToMixVolume(volume));
  if (s.paused) Loaded().api.Pause(ch);
  s.owners[static_cast<std::size_t>(ch)] = this;
  channel_ = ch;
}

void AudioSource::Stop() {
  silentEnd_ = -1.0;
  if (channel_ < 0) return;
  AudioState& s = State();
  // The mixer reuses finished channels, so the number alone does not prove the sound is still this
  // source's.
  if (s.open && s.owners[static_cast<std::size_t>(channel_)] == this) {
    Loaded().api.HaltChannel(channel_);
    s.owners[static_cast<std::size_t>(channel_)] = nullptr;
  }
  channel_ = -1;
}

bool AudioSource::isPlaying() const {
  // A non-negative end time marks silent playback; a looping source then counts as playing until
  // Stop.
  if (silentEnd_ >= 0.0) return loop || Time::timeAsDouble() < silentEnd_;
  if (channel_ < 0) return false;
  const AudioState& s = State();
  return s.open && s.owners[static_cast<std::size_t>(channel_)] == this && Loaded().api.Playing(channel_) != 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
