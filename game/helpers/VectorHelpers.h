#pragma once
// Small vector edits and projections used by tools and effects code.

#include <optional>

#include "engine/core/Math.h"

namespace decant::VectorHelpers {

engine::Vec3 WithX(engine::Vec3 v, float x);
engine::Vec3 WithY(engine::Vec3 v, float y);
engine::Vec3 WithZ(engine::Vec3 v, float z);
engine::Vec2 WithX(engine::Vec2 v, float x);
engine::Vec2 WithY(engine::Vec2 v, float y);

/// Replace two components, in the order the name gives them.
engine::Vec3 WithXY(engine::Vec3 v, float x, float y);
engine::Vec3 WithXZ(engine::Vec3 v, float x, float z);
engine::Vec3 WithYZ(engine::Vec3 v, float y, float z);

/// Ground-plane projection: (x, z).
engine::Vec2 ToXZ(engine::Vec3 v);
/// Back from the ground plane: (vec.x, y, vec.y), y = 0 when absent.
engine::Vec3 FromXZ(engine::Vec2 vec, std::optional<float> y = std::nullopt);

/// Shared-random float between the smaller and the larger of x and y (both included).
float RandomWithin(engine::Vec2 range);
/// Shared-random integer from the smaller of x and y up to but excluding the larger.
int RandomWithin(engine::Vec2i range);

/// vec.x + (vec.y - vec.x) * value, value clamped to 0..1.
float Lerp(engine::Vec2i vec, float value);
/// val raised to vec.x if below it, else lowered to vec.y if above it (bounds not reordered).
float Clamp(engine::Vec2 vec, float val);

/// Nearest point to `point` on the segment from the origin to `vec`.
/// `distance` is how far `point` is from it; `endNearest` tells whether one of
/// the two ends (rather than a point inside the segment) is the nearest.
/// A zero-length segment is its single end point: the origin, with endNearest.
engine::Vec2 GetNearestPointToVector(engine::Vec2 vec, engine::Vec2 point);
engine::Vec2 GetNearestPointToVector(engine::Vec2 vec, engine::Vec2 point, float& distance);
engine::Vec2 GetNearestPointToVector(engine::Vec2 vec, engine::Vec2 point, float& distance, bool& endNearest);

}  // namespace decant::VectorHelpers
