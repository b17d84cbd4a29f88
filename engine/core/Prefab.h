// Templates: a named factory that builds a fresh object tree each time. References between
// parts of a template are set by the factory, so a copy's internal references point into that
// copy and never into the template or another copy.
//
// Each component's Awake runs inside AddComponent, so a factory that wants Awake to see the
// whole tree builds the children first and adds the components after.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct Prefab {
  std::string name;
  std::function<GameObject*()> factory;
  bool valid() const { return static_cast<bool>(factory); }
};

/// Builds a copy with the factory, puts it under `parent` (nullptr: root) and places it at the
/// world position `pos` and world rotation `rot`. Throws std::invalid_argument for an empty
/// template and std::runtime_error when the factory returns no object.
GameObject* Instantiate(const Prefab& prefab, const Vec3& pos, const Quat& rot, GameObject* parent = nullptr);
/// Same, keeping the placement the factory gave (local to `parent`).
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);

class Prefabs {
 public:
  /// Adds or replaces the template `name`.
  static void Register(std::string name, std::function<GameObject*()> factory);
  static bool Has(const std::string& name);
  /// Throws std::out_of_range for an unknown name.
  static const Prefab& Get(const std::string& name);
};

}  // namespace engine
