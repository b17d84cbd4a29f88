/*
 * Synthesises the board's short sound clips and writes each as a WAV file. Each clip starts as a
 * silent buffer of doubles, into which tones, bubbles or noise are added. FadeEdges then tapers
 * its ends and Normalise sets its loudest sample, in that order, because a fade can lower the
 * peak. WriteBoardSounds goes through a table of names and maker functions, and WriteWav turns
 * each result into 16-bit samples. Noise comes from generators with fixed seeds, a new one for
 * each clip that uses it.
 */
#include "tools/make-sounds/BoardSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <vector>

namespace decant::sounds {

namespace {

// Samples per second, used both to turn seconds into sample positions and in the WAV header, so
// pitch and length stay right if it changes. It can carry frequencies up to half its value, 11025
// Hz.
constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

// Small deterministic generator so the output never depends on the C library.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double Next() {  // -1 .. 1
    // The unsigned arithmetic wraps at 32 bits on purpose.
    state_ = state_ * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones in this kind of generator. The remaining 24 bits
    // divided by 2^23 give 0 up to just under 2, so the result can be -1 but stays below 1.
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
  double Uniform(double a, double b) { return a + (b - a) * (Next() * 0.5 + 0.5); }

 private:
  std::uint32_t state_;
};

// The length is cut to whole samples: 0.5 s gives 11025.
Samples Silence(double seconds) {
  return Samples(static_cast<std::size_t>(seconds * kRate), 0.0);
}

// A struck-glass tone: a swept sine with an inharmonic partial and an exponential decay.
void AddGlassTone(Samples& out, double start, double f0, double f1, double length, double decay, double gain) {
  const std::size_t first = static_cast<std::size_t>(start * kRate);
  const std::size_t n = static_cast<std::size_t>(length * kRate);
  double phase = 0.0;
  double phase2 = 0.0;
  for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double k = t / length;
    const double f = f0 + (f1 - f0) * k;
    // The phase is summed sample by sample so that the wave stays unbroken while the frequency
    // changes.
    phase += kTau * f / kRate;
    phase2 += kTau * f * 2.76 / kRate;
    // A 4 ms rise, about 88 samples, avoids a click at the start.
    const double attack = std::min(1.0, t / 0.004);
    const double env = attack * std::exp(-t / decay);
    // The partial has its own decay on top of the envelope, so it dies three times as fast as the
    // main tone and leaves a purer ring.
    out[first + i] += gain * env * (std::sin(phase) + 0.35 * std::sin(phase2) * std::exp(-t / (decay * 0.5)));
  }
}

// One rising blip, like a bubble bursting at the surface.
void AddBubble(Samples& out, double start, double freq, double length, double gain) {
  const std::size_t first = static_cast<std::size_t>(start * kRate);
  const std::size_t n = static_cast<std::size_t>(length * kRate);
  double phase = 0.0;
  for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double k = t / length;
    // The pitch climbs to 2.4 times its start, for example from 500 to 1200 Hz.
    phase += kTau * freq * (1.0 + 1.4 * k) / kRate;
    // The half sine is zero at both ends, so a bubble starts and stops without a click. The
    // exponential pulls the loudest point forward to about a quarter of the length.
    const double env = std::sin(std::numbers::pi * std::min(1.0, k)) * std::exp(-3.0 * k);
    out[first + i] += gain * env * std::sin(phase);
  }
}

// Where the two ramps overlap, the lower gain wins. A fade of zero samples never enters its
// branch, so nothing is divided by zero.
void FadeEdges(Samples& s, double fadeIn, double fadeOut) {
  const std::size_t in = static_cast<std::size_t>(fadeIn * kRate);
  const std::size_t out = static_cast<std::size_t>(fadeOut * kRate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    double g = 1.0;
    if (i < in) g = static_cast<double>(i) / static_cast<double>(in);
    if (i + out > s.size()) g = std::min(g, static_cast<double>(s.size() - i) / static_cast<double>(out));
    s[i] *= g;
  }
}

// Gains inside a clip only set the balance between its layers; `peak` decides the final level. A
// silent buffer is returned unchanged, as there is nothing to scale by.
void Normalise(Samples& s, double peak) {
  double m = 0.0;
  for (double v : s) m = std::max(m, std::abs(v));
  if (m <= 0.0) return;
  for (double& v : s) v *= peak / m;
}

Samples MakeLift() {
  Samples s = Silence(0.16);
  AddGlassTone(s, 0.0, 880.0, 1320.0, 0.16, 0.05, 1.0);
  FadeEdges(s, 0.002, 0.02);
  Normalise(s, 0.6);
  return s;
}

// A falling glass tone that starts with a click of noise fading out over `clickSamples`.
Samples ClickedTone(double length, double f0, double f1, double decay, std::uint32_t seed, std::size_t clickSamples,
                    double clickGain, double fadeIn, double fadeOut, double peak) {
  Samples s = Silence(length);
  AddGlassTone(s, 0.0, f0, f1, length, decay, 1.0);
  Noise noise(seed);
  for (std::size_t i = 0; i < clickSamples && i < s.size(); ++i) {
    // The click falls in a straight line from full strength to nearly nothing; the 220 samples
    // used by MakeDrop last about 10 ms.
    s[i] += clickGain * noise.Next() * (1.0 - static_cast<double>(i) / static_cast<double>(clickSamples));
  }
  FadeEdges(s, fadeIn, fadeOut);
  Normalise(s, peak);
  return s;
}

Samples MakeDrop() {
  return ClickedTone(0.14, 660.0, 440.0, 0.035, 7, 220, 0.3, 0.001, 0.02, 0.55);
}

// As long as the liquid flows (0.4 s), fading out as the stream stops.
Samples MakePour() {
  const double length = 0.4;
  Samples s = Silence(length);
  Noise noise(2024);
  // A soft wash of low-passed noise under the bubbles.
  double lp = 0.0;
  for (double& v : s) {
    // A one-pole low-pass filter: each step moves lp 8% of the way to the new noise value, which
    // smooths out the hiss.
    lp += 0.08 * (noise.Next() - lp);
    v += 0.5 * lp;
  }
  // Bubbles start 18 to 50 ms apart and last 25 to 60 ms, so they often overlap. A late one can
  // reach past 0.4 s; AddBubble cuts it off, and the closing fade hides the cut.
  for (double t = 0.0; t < length - 0.05; t += noise.Uniform(0.018, 0.05)) {
    AddBubble(s, t, noise.Uniform(280.0, 720.0), noise.Uniform(0.025, 0.06), noise.Uniform(0.25, 0.6));
  }
  FadeEdges(s, 0.03, 0.1);
  Normalise(s, 0.55);
  return s;
}

// A soft, short tick for buttons: quiet enough to hear on every press.
Samples MakeTap() {
  return ClickedTone(0.07, 1500.0, 1100.0, 0.014, 11, 60, 0.25, 0.0005, 0.015, 0.35);
}

// A tube holds one colour: a bright two-note chime with a quick shimmer above it.
Samples MakeComplete() {
  Samples s = Silence(0.8);
  AddGlassTone(s, 0.0, 1046.50, 1046.50, 0.8, 0.16, 0.8);
  // Starts 0.07 s late and lasts 0.73 s, so both notes end with the clip.
  AddGlassTone(s, 0.07, 1567.98, 1567.98, 0.73, 0.18, 0.7);
  Noise noise(5);
  // Eight short tones, starting from 0.1 s to 0.415 s.
  for (double t = 0.1; t < 0.45; t += 0.045) {
    AddGlassTone(s, t, noise.Uniform(2600.0, 3600.0), noise.Uniform(2600.0, 3600.0), 0.12, 0.03, 0.18);
  }
  FadeEdges(s, 0.001, 0.15);
  Normalise(s, 0.55);
  return s;
}

// One star on the level-complete card; the three stars climb a major triad.
Samples MakeStar(int index) {
  const double notes[] = {783.99, 987.77, 1174.66};
  const double f = notes[std::clamp(index, 0, 2)];
  Samples s = Silence(0.5);
  // Slides up into the note from 1.5% below it; the next line adds the octave above.
  AddGlassTone(s, 0.0, f * 0.985, f, 0.5, 0.12, 0.8);
  AddGlassTone(s, 0.0, f * 2.0, f * 2.0, 0.5, 0.07, 0.3);
  FadeEdges(s, 0.001, 0.1);
  // Later stars are louder: 0.5, 0.56 and 0.62.
  Normalise(s, 0.5 + 0.06 * index);
  return s;
}

// Two short, dull knocks falling in pitch: a "no" that is clearly not the lift or drop.
Samples MakeRefuse() {
  Samples s = Silence(0.24);
  for (int knock = 0; knock < 2; ++knock) {
    const double start = 0.1 * knock;
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t n = static_cast<std::size_t>(0.09 * kRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < n && first + i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // Each knock sags by 13.5% over its 0.09 s, the first from 240 to about 208 Hz. The second
      // starts at 0.1 s, after a 10 ms gap.
      phase += kTau * (knock == 0 ? 240.0 : 190.0) * (1.0 - 1.5 * t) / kRate;
      const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.03);
      // A square-ish wave (sine with its odd harmonics) sounds muffled and flat, unlike the glass tones.
      s[first + i] += env * (std::sin(phase) + 0.3 * std::sin(3.0 * phase) + 0.12 * std::sin(5.0 * phase));
    }
  }
  FadeEdges(s, 0.001, 0.02);
  Normalise(s, 0.6);
  return s;
}

Samples MakeWin() {
  Samples s = Silence(1.3);
  const double notes[] = {523.25, 659.25, 783.99, 1046.50};
  // Each note starts 0.11 s after the one before and is shortened by the same amount, so all four
  // ring until 1.3 s.
  for (int i = 0; i < 4; ++i) AddGlassTone(s, 0.11 * i, notes[i], notes[i], 1.3 - 0.11 * i, 0.28, 0.7);
  AddGlassTone(s, 0.44, 1318.51, 1318.51, 0.86, 0.35, 0.35);
  FadeEdges(s, 0.002, 0.2);
  Normalise(s, 0.7);
  return s;
}

// WAV numbers are little-endian. Writing the bytes one by one gives that order on any machine:
// 0x1234 becomes 34 12.
void Put16(std::ofstream& f, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  f.write(b, 2);
}

void Put32(std::ofstream& f, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    const char b = static_cast<char>((v >> (8 * i)) & 0xFF);
    f.write(&b, 1);
  }
}

bool WriteWav(const std::filesystem::path& path, const Samples& s) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36. A 0.5 s clip has 22050 data bytes and stores 22086 here.
  Put32(f, 36 + dataBytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, kRate);
  // Bytes per second: one channel of 2-byte samples.
  Put32(f, kRate * 2);
  Put16(f, 2);
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, dataBytes);
  for (double v : s) {
    const double c = std::clamp(v, -1.0, 1.0);
    // Going through int16_t keeps the sign in two's complement, so -1.0 becomes -32767 and is
    // stored as 0x8001.
    Put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0))));
  }
  return static_cast<bool>(f);
}

}  // namespace

// The result of making the folder is not checked here: if it fails, the first clip cannot be
// opened and is reported as the failed path. Clips written before a failure stay in place.
bool WriteBoardSounds(const std::filesystem::path& dir, std::string* failedPath) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct Clip {
    const char* name;
    // A plain function pointer without arguments, so the star entries use lambdas without captures
    // to fix their index.
    Samples (*make)();
  } clips[] = {{"lift", MakeLift},
               {"drop", MakeDrop},
               {"pour", MakePour},
               {"win", MakeWin},
               {"refuse", MakeRefuse},
               {"tap", MakeTap},
               {"complete", MakeComplete},
               {"star1", [] { return MakeStar(0); }},
               {"star2", [] { return MakeStar(1); }},
               {"star3", [] { return MakeStar(2); }}};
  for (const Clip& c : clips) {
    const auto path = dir / (std::string(c.name) + ".wav");
    if (!WriteWav(path, c.make())) {
      if (failedPath != nullptr) *failedPath = path.string();
      return false;
    }
  }
  return true;
}

}  // namespace decant::sounds
