// Scene objects: name, activity, hierarchy, transform and components. Created with
// engine::CreateGameObject, owned by the engine, removed with engine::Destroy at frame end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject final : public Object {
 public:
  ~GameObject() override;

  std::string name;
  /// Free text; the camera used for taps and sound is the one tagged Camera::kMainTag.
  std::string tag;
  /// Render layer 0..31, matched against Camera::cullingMask.
  int layer = 0;

  // ---- activity ----
  /// Sets the object's own active mark. When that changes whether this object or any child
  /// is active in hierarchy, their OnEnable/OnDisable run at once, inside this call (parents
  /// before children), and deactivated objects stop their routines and per-frame waits.
  void SetActive(bool value);
  bool activeSelf() const { return activeSelf_; }
  /// Own mark and every parent's mark are on.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Destroy was requested; the object goes away at the end of this frame.
  bool isDestroying() const { return destroying_; }

  // ---- hierarchy ----
  GameObject* parent() const { return parent_; }
  /// Moves the object under `newParent` (nullptr: to the root). With worldPositionStays the
  /// world position, rotation and (as far as possible) scale are kept; otherwise the local
  /// values are. Throws std::invalid_argument if `newParent` is this object or a descendant.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  const std::vector<GameObject*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  /// Throws std::out_of_range for a bad index.
  GameObject* GetChild(std::size_t index) const;
  /// Topmost ancestor (this object when it has no parent).
  GameObject* root();
  /// First child (not deeper) with this name, or nullptr.
  GameObject* FindChild(const std::string& childName) const;

  // ---- transform ----
  Vec3 position() const;  ///< world position
  void SetPosition(const Vec3& world);
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& local);
  Quat rotation() const;  ///< world rotation
  void SetRotation(const Quat& world);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& local);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& scale);
  /// Product of the scales up the chain (exact when rotations do not mix axes).
  Vec3 lossyScale() const;
  /// Local point of this object -> world point (scale, then rotation, then position, up the chain).
  Vec3 TransformPoint(const Vec3& local) const;
  /// World point -> local point of this object. A zero scale axis maps to 0.
  Vec3 InverseTransformPoint(const Vec3& world) const;

  // ---- components ----
  /// Creates T(args...) on this object; its Awake runs at once, then OnEnable when the object
  /// is active in hierarchy. Start comes before its first Update.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  /// First component of type T (or derived) on this object, or nullptr. A component being
  /// destroyed is still found until the end of the frame.
  template <class T>
  T* GetComponent() const {
    // Scene code asks the same objects for the same kinds of component frame
    // after frame: each answer is kept, by type, until the component list changes.
    const void* type = &typeid(T);
    for (const Found& f : found_) {
      if (f.type == type) return static_cast<T*>(const_cast<void*>(f.component));
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
    }
    found_.push_back({type, found});
    return found;
  }
  /// First T on this object or below it (depth first). Inactive objects are skipped unless
  /// includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* ch : children_) {
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  /// Every T on this object and below it, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  /// First T on this object or its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Creation order number, unique for the whole run.
  std::uint64_t instanceId() const { return serial_; }
  /// Marked to survive scene loads (see engine::DontDestroyOnLoad).
  bool dontDestroyOnLoad() const;

 private:
  friend struct detail::EngineAccess;
  friend class Component;
  GameObject() = default;

  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (GameObject* ch : children_) ch->CollectInChildren(out, includeInactive);
  }

  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  struct Found {
    const void* type;  // &typeid(T)
    const void* component;
  };
  mutable std::vector<Found> found_;  // GetComponent's answers; emptied when `components_` changes
  Vec3 localPosition_{};
  Quat localRotation_ = Quat::Identity();
  Vec3 localScale_{1.0f, 1.0f, 1.0f};
  std::uint64_t serial_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool keepOnLoad_ = false;
};

/// Creates an active object in the current scene, under `parent` if given (local position 0).
GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
/// Removes the object and all its children at the end of this frame (OnDisable, then OnDestroy
/// for every component). Null or already-destroyed objects are ignored.
void Destroy(GameObject* obj);
/// Removes one component at the end of this frame (OnDisable, OnDestroy).
void Destroy(Component* component);
/// False once the object has been removed (end of the frame it was destroyed in).
/// Safe to call with a dangling pointer.
bool IsAlive(const GameObject* obj);
bool IsAlive(const Component* component);
/// Marks the object's whole tree (from its root) to survive scene loads.
void DontDestroyOnLoad(GameObject* obj);
/// First live object with this name (roots and children, creation order), or nullptr.
GameObject* FindGameObject(const std::string& name);
/// Every live object, in creation order (renderers and tools walk this).
const std::vector<GameObject*>& AllGameObjects();
/// Every live component, in creation order.
const std::vector<Component*>& AllComponents();

/// Every live T, creation order; inactive ones only with includeInactive.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : AllComponents()) {
    auto* t = dynamic_cast<T*>(c);
    if (t && (includeInactive || c->isActiveAndEnabled())) out.push_back(t);
  }
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
