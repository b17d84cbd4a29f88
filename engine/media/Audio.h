#pragma once
// Sound on SDL2_mixer: clips from the assets (sounds/<name>.wav), one-shot
// sounds and per-object audio sources. The mixer library is loaded at run time
// when sound is first needed (nothing links it). With no sound device the mixer
// falls back to SDL's dummy driver, and when even that fails, or the library is
// missing, everything runs silent (sources still report playing for the clip's
// length).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A loaded sound. Cheap to copy; empty by default.
class AudioClip {
 public:
  AudioClip() = default;
  explicit operator bool() const { return data_ != nullptr; }
  const std::string& name() const;
  /// Length in seconds.
  float length() const;
  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

  struct Data;
  const Data* data() const { return data_.get(); }

 private:
  friend class AudioClipsAccess;
  std::shared_ptr<Data> data_;
};

namespace AudioClips {
/// The clip sounds/<name>.wav from the assets, loaded once. Throws
/// std::runtime_error when there is no such file or it is not a WAV.
AudioClip Get(const std::string& name);
/// Loads a WAV file from any path (not cached). Throws std::runtime_error.
AudioClip LoadFile(const std::string& path, const std::string& name = {});
void ClearCache();
}  // namespace AudioClips

class Audio {
 public:
  /// Opens the sound output, trying the drivers in order ("" = SDL's choice,
  /// which honours SDL_AUDIODRIVER); the default list is {"", "dummy"}. When
  /// none opens, sound runs silent. Says once on the log what happened when it
  /// had to fall back. Returns true when some driver opened. Called lazily by
  /// the first sound if nobody called it.
  static bool Open(const std::vector<std::string>& drivers = {"", "dummy"});
  /// The drivers the lazy open tries (default {"", "dummy"}).
  static void SetPreferredDrivers(std::vector<std::string> drivers);
  /// Opens with the preferred drivers unless an open was already tried.
  static bool OpenPreferred();
  /// Which mixer library to load (default "libSDL2_mixer-2.0.so.0"). Closes
  /// sound; the next open loads the named library. A library that fails to
  /// load (or lacks a call) means silent sound, said once on the log.
  static void SetMixerLibrary(const std::string& name);
  /// The mixer library is loaded (sound was opened at least once with it).
  static bool mixerLoaded();
  static void Close();
  static bool isOpen();
  /// No driver opened: sounds are not played.
  static bool isSilent();
  /// Name of the driver in use ("" when silent or closed).
  static std::string driverName();

  /// Plays the clip once at `volume` (0..1). The game is 2D: the position
  /// does not change the sound. An empty clip is ignored.
  static void PlayClipAtPoint(const AudioClip& clip, const Vec3& position, float volume = 1.0f);

  /// Sounds started so far (one-shots and sources), also when silent: lets
  /// tests see that a sound was asked for.
  static int playCount();

  /// Holds every sound where it is (the app went to the background) or lets
  /// them go on. Sounds started while paused wait too.
  static void SetPaused(bool paused);
  static bool isPaused();
};

/// A sound player on a scene object.
class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  AudioClip clip;
  float volume = 1.0f;
  bool loop = false;
  /// Plays `clip` when the component becomes active.
  bool playOnAwake = false;

  /// Starts `clip` from its beginning (restarting it if it plays).
  void Play();
  void Stop();
  /// True while the clip plays (looping clips until stopped).
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int channel_ = -1;
  double silentEnd_ = -1.0;  // silent mode: game time at which the clip ends (<0: not playing)
};

}  // namespace engine
