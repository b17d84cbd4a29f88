/*
 * Measures how far apart colours look, also to viewers with a colour vision deficiency. Colours
 * are first passed through the vision simulation, then turned into Lab, and the Lab values are
 * compared pairwise; the two searches at the end run this chain and keep the smallest distance
 * with its indices. The simulation has to come before the Lab step because its matrices work on
 * linear RGB. No state is kept between calls.
 */
#include "game/board/ColorDifference.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace decant {
namespace {

using Matrix = double[3][3];

// Each row of these three matrices sums to 1 within rounding, so greys and white stay as they are;
// keep that when changing a number.
constexpr Matrix kProtanopia = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
constexpr Matrix kDeuteranopia = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr Matrix kTritanopia = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

double ToLinear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The clamp is needed because the matrices have negative entries and entries above 1: pure red
// under tritanopia gives green -0.078, which becomes 0, and red 1.256, which becomes 1.
double ToGamma(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}
double Rad(double deg) {
  return deg * std::numbers::pi / 180.0;
}
double Deg(double rad) {
  return rad * 180.0 / std::numbers::pi;
}

}  // namespace

const char* VisionName(Vision v) {
  switch (v) {
    case Vision::Normal: return "normal vision";
    case Vision::Protanopia: return "protanopia";
    case Vision::Deuteranopia: return "deuteranopia";
    case Vision::Tritanopia: return "tritanopia";
  }
  // Reached only by a value cast from outside the enum.
  return "?";
}

engine::Color SimulateVision(const engine::Color& c, Vision v) {
  if (v == Vision::Normal) return {c.r, c.g, c.b, 1.0f};
  // Tritanopia is the fallback of this chain, so a new enumerator would silently get its matrix.
  const Matrix& m = v == Vision::Protanopia ? kProtanopia : v == Vision::Deuteranopia ? kDeuteranopia : kTritanopia;
  const double lin[3] = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
  float out[3];
  for (int i = 0; i < 3; ++i) {
    out[i] = static_cast<float>(ToGamma(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2]));
  }
  return {out[0], out[1], out[2], 1.0f};
}

Lab ToLab(const engine::Color& c) {
  const double r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
  // Dividing x and z by the white point makes white come out as 1, 1, 1, hence L 100 with a and b
  // at 0.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  // The straight part avoids the cube root's endless slope at 0. Both parts meet at 24/116, and
  // black gives 16/116, so L is 0.
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  const double fx = f(x), fy = f(y), fz = f(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE2000(const Lab& p, const Lab& q) {
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
  const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
  // Stretches the a axis for dull colours: the factor 1 + g is 1.5 at zero chroma and nears 1 for
  // vivid ones.
  const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
  const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
  const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
  auto hue = [](double b, double a) {
    if (a == 0.0 && b == 0.0) return 0.0;
    const double h = Deg(std::atan2(b, a));
    return h < 0.0 ? h + 360.0 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  // A grey has no hue, so dh stays 0 and hMean stays the plain sum, which is the other colour's
  // hue since the grey's counts as 0.
  const bool achromatic = c1p * c2p == 0.0;

  double dh = 0.0;
  if (!achromatic) {
    // Takes the short way round the circle: from 350 to 10 degrees, -340 becomes 20.
    dh = h2 - h1;
    if (dh > 180.0) dh -= 360.0;
    if (dh < -180.0) dh += 360.0;
  }
  const double dL = q.L - p.L;
  const double dC = c2p - c1p;
  const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2.0));

  const double lMean = (p.L + q.L) / 2.0;
  const double cMeanP = (c1p + c2p) / 2.0;
  double hMean = h1 + h2;
  if (!achromatic) {
    // The mean must lie on the short arc too: 350 and 10 give 0, not 180, and 340 and 10 give 355.
    if (std::fabs(h1 - h2) <= 180.0) hMean = (h1 + h2) / 2.0;
    else if (h1 + h2 < 360.0) hMean = (h1 + h2 + 360.0) / 2.0;
    else hMean = (h1 + h2 - 360.0) / 2.0;
  }
  const double t = 1.0 - 0.17 * std::cos(Rad(hMean - 30.0)) + 0.24 * std::cos(Rad(2.0 * hMean)) +
                   0.32 * std::cos(Rad(3.0 * hMean + 6.0)) - 0.20 * std::cos(Rad(4.0 * hMean - 63.0));
  const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
  const double cMeanP7 = std::pow(cMeanP, 7.0);
  const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
  const double sl = 1.0 + 0.015 * (lMean - 50.0) * (lMean - 50.0) / std::sqrt(20.0 + (lMean - 50.0) * (lMean - 50.0));
  const double sc = 1.0 + 0.045 * cMeanP;
  const double sh = 1.0 + 0.015 * cMeanP * t;
  // Couples chroma and hue differences, chiefly for blues, as dTheta peaks at hue 275.
  const double rt = -std::sin(Rad(2.0 * dTheta)) * rc;
  const double l = dL / sl, c = dC / sc, h = dH / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

engine::Color Over(const engine::Color& over, const engine::Color& under) {
  const float a = over.a;
  return {over.r * a + under.r * (1.0f - a), over.g * a + under.g * (1.0f - a), over.b * a + under.b * (1.0f - a),
          1.0f};
}

ClosestPair ClosestPairOf(const std::vector<engine::Color>& colors, Vision v) {
  if (colors.size() < 2) throw std::invalid_argument("a closest pair needs two colours");
  std::vector<Lab> labs;
  for (const engine::Color& c : colors) labs.push_back(ToLab(SimulateVision(c, v)));
  // Starting at infinity lets the first pair win; the strict comparison below keeps the earliest
  // pair on ties, and a repeated colour yields 0.
  ClosestPair best{INFINITY, 0, 0};
  for (std::size_t i = 0; i < labs.size(); ++i) {
    for (std::size_t j = i + 1; j < labs.size(); ++j) {
      const double d = DeltaE2000(labs[i], labs[j]);
      if (d < best.distance) best = {d, i, j};
    }
  }
  return best;
}

ClosestPair ClosestToReferences(const std::vector<engine::Color>& colors, const std::vector<engine::Color>& references,
                                Vision v) {
  if (colors.empty() || references.empty())
    throw std::invalid_argument("closest reference needs colours and references");
  ClosestPair best{INFINITY, 0, 0};
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const Lab x = ToLab(SimulateVision(colors[i], v));
    for (std::size_t j = 0; j < references.size(); ++j) {
      const double d = DeltaE2000(x, ToLab(SimulateVision(references[j], v)));
      if (d < best.distance) best = {d, i, j};
    }
  }
  return best;
}

}  // namespace decant
