#pragma once
// Base of the game's scene-spanning controllers. The first component of class T
// created in the life of the program registers as T's Instance, keeps its whole
// object across scene changes and runs InitSingleton(); any later copy (each scene
// may carry one) removes its own object as it is created.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace decant {

template <typename T>
class Singleton : public engine::Component {
 public:
  // The registered instance, or null when none is alive.
  static T* Instance() { return Registered().get(); }

  void Awake() override {
    T* self = static_cast<T*>(this);
    auto& registered = Registered();
    if (!registered) {
      registered = engine::ObjectRef<T>(self);
      engine::DontDestroyOnLoad(gameObject());
      InitSingleton();
    } else if (registered.get() != self) {
      engine::Destroy(gameObject());
    }
  }

  virtual void InitSingleton() {}

 private:
  // Function-local so that T need not be complete where it derives from this base.
  static engine::ObjectRef<T>& Registered() {
    static engine::ObjectRef<T> registered;
    return registered;
  }
};

}  // namespace decant
