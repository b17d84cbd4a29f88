// 2D colliders and the point-overlap query used to find what a tap hit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  /// Centre offset in the object's local space.
  Vec2 offset{};
  /// True when the world point lies inside (edges included), with the object's world
  /// position, rotation and scale applied.
  virtual bool ContainsPoint(Vec2 worldPoint) const = 0;
  /// Same as ContainsPoint.
  bool OverlapPoint(Vec2 worldPoint) const { return ContainsPoint(worldPoint); }
};

/// Axis-aligned box in the object's local space (so it turns and scales with the object).
class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1.0f, 1.0f};
  bool ContainsPoint(Vec2 worldPoint) const override;
};

class Physics2D {
 public:
  /// A collider containing the point, among enabled colliders on objects active in
  /// hierarchy whose layer bit is in `layerMask`. When several do, the one nearest the camera
  /// (smallest world z) wins, and among equals the last created. nullptr when none.
  static Collider2D* OverlapPoint(Vec2 worldPoint, std::uint32_t layerMask = 0xFFFFFFFFu);
  /// Every such collider, in the same order of preference (best first).
  static std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint, std::uint32_t layerMask = 0xFFFFFFFFu);
};

}  // namespace engine
