// Small value types for positions, rotations and colours used across the engine and game.
#pragma once

#include <cmath>
#include <string_view>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec3;

/// 2D vector (world units or screen pixels, depending on use).
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  /// Drops z. Explicit so mixed Vec2/Vec3 arithmetic never converts silently.
  explicit constexpr Vec2(const Vec3& v);

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  /// Unit vector in the same direction; the zero vector stays zero.
  Vec2 Normalized() const {
    const float l = Length();
    return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
  }
};
constexpr Vec2 operator*(float s, Vec2 v) {
  return v * s;
}
constexpr float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
inline float Distance(Vec2 a, Vec2 b) {
  return (a - b).Length();
}

/// Integer 2D vector (pixel sizes).
struct Vec2i {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const Vec2i&) const = default;
};

/// 3D vector; z is depth (smaller z is nearer the camera).
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  /// Widens a 2D point; z defaults to 0.
  constexpr Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}  // NOLINT(implicit)

  constexpr Vec2 xy() const { return {x, y}; }

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    const float l = Length();
    return l > 0.0f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
};
constexpr Vec3 operator*(float s, const Vec3& v) {
  return v * s;
}
constexpr float Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
/// Component-wise product (scales).
constexpr Vec3 Scale(const Vec3& a, const Vec3& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Distance(const Vec3& a, const Vec3& b) {
  return (a - b).Length();
}

constexpr Vec2::Vec2(const Vec3& v) : x(v.x), y(v.y) {}

/// Unit quaternion. The game only turns things about z, but composition is general.
struct Quat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quat Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  /// Rotation by `degrees` about the z axis (counter-clockwise seen from the camera).
  static Quat FromAngleZ(float degrees) {
    const float h = degrees * kDeg2Rad * 0.5f;
    return {0.0f, 0.0f, std::sin(h), std::cos(h)};
  }
  /// Angle about z in degrees, in (-180, 180].
  float AngleZDegrees() const {
    // Exact for z-only rotations; for general ones it is the yaw of the rotated x axis.
    const float siny = 2.0f * (w * z + x * y);
    const float cosy = 1.0f - 2.0f * (y * y + z * z);
    return std::atan2(siny, cosy) * kRad2Deg;
  }
  constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
  /// Inverse of a unit quaternion.
  constexpr Quat Inverse() const { return Conjugate(); }
  Quat Normalized() const {
    const float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > 0.0f ? Quat{x / l, y / l, z / l, w / l} : Identity();
  }
  /// Hamilton product: (a * b) applies b first, then a.
  constexpr Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  /// Rotates a vector by this quaternion.
  constexpr Vec3 Rotate(const Vec3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    const float tx = 2.0f * (y * v.z - z * v.y);
    const float ty = 2.0f * (z * v.x - x * v.z);
    const float tz = 2.0f * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
  }
  constexpr Vec3 operator*(const Vec3& v) const { return Rotate(v); }
  constexpr bool operator==(const Quat&) const = default;
};
constexpr float Dot(const Quat& a, const Quat& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
/// Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
Quat Nlerp(const Quat& a, const Quat& b, float t);

/// RGBA colour with channels in 0..1; the default is opaque white.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  /// Parses "#RRGGBB" or "#RRGGBBAA" (the '#' is optional, hex digits in either case).
  /// Throws std::invalid_argument on any other text.
  static Color FromHex(std::string_view hex);
  constexpr bool operator==(const Color&) const = default;
};
/// Channel-wise interpolation, t clamped to [0, 1].
Color Lerp(const Color& a, const Color& b, float t);

// Scalar helpers.
constexpr float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * Clamp01(t);
}
constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * Clamp01(t);
}
/// Moves `current` towards `target` by at most `maxDelta`, never past it.
constexpr float MoveTowards(float current, float target, float maxDelta) {
  const float d = target - current;
  if ((d >= 0 ? d : -d) <= maxDelta) return target;
  return current + (d > 0 ? maxDelta : -maxDelta);
}
/// True when a and b differ by no more than a small relative tolerance.
inline bool Approximately(float a, float b) {
  const float m = std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-6f);
  return std::fabs(a - b) <= m;
}

}  // namespace engine
