/*
 * Offers component edits, ground-plane conversion, ranged random numbers and the nearest point on
 * a segment that starts at the origin. The two shorter nearest-point overloads forward to the
 * longest one, which tests the angle at both ends of the segment and projects only when the point
 * lies alongside it. Angles are passed in degrees and turned to radians just for sine and cosine.
 */
#include "game/helpers/VectorHelpers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace decant::VectorHelpers {

using engine::Vec2;
using engine::Vec2i;
using engine::Vec3;

Vec3 WithX(Vec3 v, float x) {
  return {x, v.y, v.z};
}
Vec3 WithY(Vec3 v, float y) {
  return {v.x, y, v.z};
}
Vec3 WithZ(Vec3 v, float z) {
  return {v.x, v.y, z};
}
Vec2 WithX(Vec2 v, float x) {
  return {x, v.y};
}
Vec2 WithY(Vec2 v, float y) {
  return {v.x, y};
}

Vec3 WithXY(Vec3 v, float x, float y) {
  return {x, y, v.z};
}
Vec3 WithXZ(Vec3 v, float x, float z) {
  return {x, v.y, z};
}
Vec3 WithYZ(Vec3 v, float y, float z) {
  return {v.x, y, z};
}

Vec2 ToXZ(Vec3 v) {
  return {v.x, v.z};
}
Vec3 FromXZ(Vec2 vec, std::optional<float> y) {
  return {vec.x, y.value_or(0.0f), vec.y};
}

float RandomWithin(Vec2 range) {
  return engine::Random::Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

int RandomWithin(Vec2i range) {
  return engine::Random::Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

float Lerp(Vec2i vec, float value) {
  const float t = std::clamp(value, 0.0f, 1.0f);
  const auto a = static_cast<float>(vec.x);
  const auto b = static_cast<float>(vec.y);
  return a + (b - a) * t;
}

float Clamp(Vec2 vec, float val) {
  if (val < vec.x) return vec.x;
  if (val > vec.y) return vec.y;
  return val;
}

namespace {

float SqrLength(Vec2 v) {
  return v.x * v.x + v.y * v.y;
}
float Length(Vec2 v) {
  return std::sqrt(SqrLength(v));
}

// Unsigned angle between two vectors in degrees; 0 when either is (nearly) zero.
float AngleDegrees(Vec2 a, Vec2 b) {
  // The product is taken in double: squared lengths of 1e20 each would multiply to 1e40, beyond
  // the range of float.
  const float denominator = static_cast<float>(std::sqrt(static_cast<double>(SqrLength(a)) * SqrLength(b)));
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the quotient slightly past 1, where acos would return NaN.
  const float cosine = std::clamp((a.x * b.x + a.y * b.y) / denominator, -1.0f, 1.0f);
  return static_cast<float>(std::acos(static_cast<double>(cosine))) * 57.29578f;
}

}  // namespace

Vec2 GetNearestPointToVector(Vec2 vec, Vec2 point) {
  float distance = 0.0f;
  bool endNearest = false;
  return GetNearestPointToVector(vec, point, distance, endNearest);
}

Vec2 GetNearestPointToVector(Vec2 vec, Vec2 point, float& distance) {
  bool endNearest = false;
  return GetNearestPointToVector(vec, point, distance, endNearest);
}

Vec2 GetNearestPointToVector(Vec2 vec, Vec2 point, float& distance, bool& endNearest) {
  const float vecLength = Length(vec);
  // A segment of no length is its one end: without this every angle reads 0
  // and the distance would come out as 0 for any point.
  if (vecLength <= 1e-5f || AngleDegrees(vec, point) >= 90.0f) {
    distance = Length(point);
    endNearest = true;
    return {0.0f, 0.0f};
  }
  const Vec2 fromEnd{point.x - vec.x, point.y - vec.y};
  // An angle of 90 degrees or more at the far end means the point lies beyond it. For vec (4, 0)
  // and point (6, 1) the answer is vec.
  if (AngleDegrees(fromEnd, Vec2{-vec.x, -vec.y}) >= 90.0f) {
    distance = Length(fromEnd);
    endNearest = true;
    return vec;
  }
  endNearest = false;
  const float theta = AngleDegrees(vec, point) * 0.017453292f;
  const float pointLength = Length(point);
  // Splits the point into parts across and along the segment. For vec (10, 0) and point (3, 4) the
  // length is 5, the distance 4 and `along` 3, which gives (3, 0).
  distance = std::sin(theta) * pointLength;
  const float along = pointLength * std::cos(theta);
  return {vec.x / vecLength * along, vec.y / vecLength * along};
}

}  // namespace decant::VectorHelpers
