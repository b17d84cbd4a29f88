// Base of everything the engine owns and destroys (scene objects and components), and the
// weak handle that reads null once its target has been destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

/// Lifetime base. The engine deletes objects at the end of the frame they were destroyed in;
/// weak handles (ObjectRef) taken before read null from then on.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Freed objects' memory is held back for a while before it can be reused, so a pointer
  // kept past an object's removal does not soon alias a new object: IsAlive(ptr) stays
  // reliable for objects removed in recent frames (ObjectRef is exact at any age).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  /// Token that expires when the engine destroys this object (created on first use).
  std::weak_ptr<const void> LifeToken() const {
    if (!life_) life_ = std::make_shared<const char>('\0');
    return life_;
  }

 protected:
  /// Expires every weak handle to this object (the engine calls it when destroying).
  void ExpireLifeToken() { life_.reset(); }

 private:
  mutable std::shared_ptr<const char> life_;
};

/// Weak handle to a GameObject or Component: get() returns the target, or nullptr once it has
/// been destroyed. Cheap to copy; does not keep the target alive.
template <class T>
class ObjectRef {
  static_assert(std::is_base_of_v<Object, T>, "ObjectRef needs a GameObject or Component type");

 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}  // NOLINT(implicit)
  ObjectRef(T* p) : ptr_(p) {   // NOLINT(implicit)
    if (p) token_ = static_cast<const Object*>(p)->LifeToken();
  }

  T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.get() == b.get(); }
  friend bool operator==(const ObjectRef& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> token_;
};

}  // namespace engine
