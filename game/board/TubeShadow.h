#pragma once
// A tube's soft shadow on the table under its foot. It stays on the table when
// the tube is lifted or leaves for a pour, following it sideways and fading as
// the tube rises, so the gap under a lifted tube shows; a tube is well clear of
// the table before it tilts, so the shadow is never turned. A tube gliding to a
// new place slides along the table with its shadow under it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace decant {

class Tube;

// The scene data of the shadow, filled by the scene builder (world units).
struct ShadowParts {
  Tube* tube = nullptr;
  engine::SpriteRenderer* sprite = nullptr;     // on the shadow's own object, a child of the tube
  engine::Color color{0.0f, 0.0f, 0.0f, 0.5f};  // under a tube on the table
  float footDrop = 0.0f;                        // the shadow's centre below the tube's origin
  float fadeHeight = 1.0f;                      // a tube this far above the table casts none
};

// How dark the shadow of a tube `rise` above the table is, from 1 on the table
// down to 0 at `fadeHeight` and beyond, easing at both ends.
float ShadowStrength(float rise, float fadeHeight);

class TubeShadow : public engine::Component {
 public:
  ShadowParts parts;

  // After the frame's moves: lays the shadow under the tube as it stands now.
  void LateUpdate() override { Follow(); }
  void Follow();

 private:
  // What the shadow was last laid out for.
  struct Pose {
    engine::Vec3 at;
    engine::Quat turn;
    engine::Vec2 table;
    bool operator==(const Pose&) const = default;
  };
  Pose _last;
  bool _laidOut = false;
};

}  // namespace decant
