/*
 * Stores named templates in the shared state and builds objects by calling their factories. Both
 * Instantiate overloads go through Build, which throws when the factory is missing or returns
 * null, so callers get an object or an exception.
 */
#include "engine/core/Prefab.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/src/State.h"

namespace engine {

using detail::S;

namespace {
GameObject* Build(const Prefab& prefab) {
  if (!prefab.valid()) throw std::invalid_argument("Instantiate: template '" + prefab.name + "' has no factory");
  GameObject* obj = prefab.factory();
  if (!obj) throw std::runtime_error("Instantiate: template '" + prefab.name + "' built no object");
  return obj;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, const Vec3& pos, const Quat& rot, GameObject* parent) {
  GameObject* obj = Build(prefab);
  // Parenting comes first, so position and rotation are set under the final parent.
  if (parent) obj->SetParent(parent, true);
  obj->SetPosition(pos);
  obj->SetRotation(rot);
  return obj;
}

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
  GameObject* obj = Build(prefab);
  if (parent) obj->SetParent(parent, false);
  return obj;
}

void Prefabs::Register(std::string name, std::function<GameObject*()> factory) {
  // The name is copied here because the next line still needs it as the key. Registering a known
  // name replaces its template.
  Prefab p{name, std::move(factory)};
  S().prefabs[std::move(name)] = std::move(p);
}

bool Prefabs::Has(const std::string& name) {
  return S().prefabs.count(name) != 0;
}

const Prefab& Prefabs::Get(const std::string& name) {
  auto& m = S().prefabs;
  auto it = m.find(name);
  if (it == m.end()) throw std::out_of_range("unknown template: " + name);
  return it->second;
}

}  // namespace engine
