// Sound: driver fallback, silent running, clips and sources.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/core/Log.h"
#include "engine/media/Audio.h"
#include "engine/media/HeadlessDriver.h"

using namespace engine;

namespace {

// A mono 16-bit 22050 Hz WAV of `seconds` silence.
std::string WriteWav(const std::string& name, float seconds) {
  // The product is cut to whole samples: 0.25 s gives 5512.5, so 5512 samples and 11024 data
  // bytes. The clip is then a hair short, which is why the length checks allow 1e-3.
  const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds);
  const std::uint32_t data = samples * 2;
  std::filesystem::path p = mediatest::TempPath(name);
  std::ofstream f(p, std::ios::binary);
  // WAV numbers are little-endian, and these helpers write the bytes as they lie in memory.
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, plus the
  // samples.
  u32(36 + data);
  f.write("WAVEfmt ", 8);
  // The format block is 16 bytes long: PCM, one channel, sample rate, bytes per second (22050 * 2
  // = 44100), bytes per sample frame and bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(data);
  std::vector<char> zeros(data, 0);
  f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  // The stream closes as the function returns, so the file is complete before a caller opens it.
  return p.string();
}

// Loads a fresh WAV of that length and removes the file again.
AudioClip TempClip(const std::string& name, float seconds) {
  const std::string path = WriteWav(name, seconds);
  AudioClip c = AudioClips::LoadFile(path, name);
  // Callers play the clip after its file is gone, so a clip must not need the file once it is
  // loaded.
  std::filesystem::remove(path);
  return c;
}

// Starts each test with sound closed and collects the log lines, so tests can count how often a
// message was given.
struct AudioFixture : ::testing::Test {
  std::vector<std::string> lines;
  void SetUp() override {
    Audio::Close();
    Log::SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to be taken out before the fixture is destroyed.
    Log::SetSink({});
    Audio::Close();
  }
};

TEST_F(AudioFixture, FallsBackToTheDummyDriverAndSaysSoOnce) {
  // Drivers are tried in the order given. Opening a later one still counts as success, with one
  // log line that names it.
  EXPECT_TRUE(Audio::Open({"no-such-driver", "dummy"}));
  EXPECT_EQ(Audio::driverName(), "dummy");
  EXPECT_FALSE(Audio::isSilent());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("dummy"), std::string::npos);
  Audio::Open();  // already open: nothing more said
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(AudioFixture, RunsSilentWhenNoDriverOpensAndSourcesStillKeepTime) {
  EXPECT_FALSE(Audio::Open({"no-such-driver"}));
  EXPECT_TRUE(Audio::isSilent());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("silent"), std::string::npos);

  HeadlessDriver d;
  AudioClip clip = TempClip("quarter.wav", 0.25f);
  EXPECT_NEAR(clip.length(), 0.25f, 1e-3f);
  AudioSource* src = nullptr;
  d.BuildScene([&] { src = CreateGameObject("speaker")->AddComponent<AudioSource>(); });
  // The counter carries on across tests, so only the difference is checked. Both ways of playing
  // raise it, even with no device open.
  const int before = Audio::playCount();
  Audio::PlayClipAtPoint(clip, {0, 0, 0}, 0.5f);
  src->clip = clip;
  src->Play();
  EXPECT_EQ(Audio::playCount(), before + 2);
  EXPECT_TRUE(src->isPlaying());
  // With no device, stepping the game moves the sound on. Ten steps must fall short of the 0.25 s
  // clip and twenty must cover it, so a step lasts between 12.5 and 25 ms.
  d.Step(10);
  EXPECT_TRUE(src->isPlaying());
  d.Step(10);
  EXPECT_FALSE(src->isPlaying());
  src->loop = true;
  src->Play();
  // Sixty steps cover the clip at least three times, so only looping can keep the source playing.
  d.Step(60);
  EXPECT_TRUE(src->isPlaying());
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(AudioFixture, MissingMixerLibraryRunsSilentAndSaysSoOnce) {
  Audio::SetMixerLibrary("libno-such-mixer.so.0");
  EXPECT_FALSE(Audio::Open({"dummy"}));
  EXPECT_TRUE(Audio::isSilent());
  EXPECT_FALSE(Audio::mixerLoaded());
  AudioClip clip = TempClip("short.wav", 0.5f);  // clips still know their length
  EXPECT_NEAR(clip.length(), 0.5f, 1e-3f);
  Audio::PlayClipAtPoint(clip, {0, 0, 0});
  // Opening, loading and playing all met the missing library, yet it is reported once.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no sound library"), std::string::npos);
  EXPECT_NE(lines[0].find("silent"), std::string::npos);

  // Back on the real library the mixer loads on the first sound asked for.
  Audio::SetMixerLibrary("libSDL2_mixer-2.0.so.0");
  // Loading a clip opens sound without a driver list of its own, so the choice has to be made
  // beforehand.
  Audio::SetPreferredDrivers({"dummy"});
  EXPECT_FALSE(Audio::isOpen());
  AudioClip real = TempClip("real.wav", 0.5f);
  EXPECT_TRUE(Audio::isOpen());
  EXPECT_TRUE(Audio::mixerLoaded());
  EXPECT_NEAR(real.length(), 0.5f, 1e-3f);
  // The list is static, so it is set again to keep the dummy-only choice from later tests.
  Audio::SetPreferredDrivers({"", "dummy"});
}

TEST_F(AudioFixture, SourcePlaysAndStopsOnTheMixer) {
  ASSERT_TRUE(Audio::Open({"dummy"}));
  HeadlessDriver d;
  AudioSource* src = nullptr;
  d.BuildScene([&] { src = CreateGameObject("speaker")->AddComponent<AudioSource>(); });
  src->clip = TempClip("long.wav", 2.0f);
  // Looping keeps the clip from ending by itself, so only the deactivation can stop it.
  src->loop = true;
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  src->gameObject()->SetActive(false);  // deactivation stops it
  EXPECT_FALSE(src->isPlaying());
  // An unknown name and an unreadable file are errors, not an empty clip.
  EXPECT_THROW(AudioClips::Get("no-such-sound"), std::runtime_error);
  EXPECT_THROW(AudioClips::LoadFile("/nonexistent/x.wav"), std::runtime_error);
}

// Paused, a playing clip holds where it is (the dummy device still consumes
// sound in real time) and a clip started meanwhile waits too.
TEST_F(AudioFixture, PausedSoundHoldsUntilResumed) {
  ASSERT_TRUE(Audio::Open({"dummy"}));
  HeadlessDriver d;
  AudioSource* held = nullptr;
  AudioSource* late = nullptr;
  d.BuildScene([&] {
    held = CreateGameObject("held")->AddComponent<AudioSource>();
    late = CreateGameObject("late")->AddComponent<AudioSource>();
  });
  // The clip lasts 50 ms and the delay below 300 ms, so without the pause both sources would be
  // long finished.
  held->clip = late->clip = TempClip("short.wav", 0.05f);
  held->Play();
  Audio::SetPaused(true);
  late->Play();
  SDL_Delay(300);
  EXPECT_TRUE(held->isPlaying());
  EXPECT_TRUE(late->isPlaying());
  Audio::SetPaused(false);
  // Polls for up to 100 * 10 ms, one second, and leaves as soon as both have ended, so a slow
  // machine gets time without slowing a fast one.
  for (int i = 0; i < 100 && (held->isPlaying() || late->isPlaying()); ++i) SDL_Delay(10);
  EXPECT_FALSE(held->isPlaying());
  EXPECT_FALSE(late->isPlaying());
}

}  // namespace
