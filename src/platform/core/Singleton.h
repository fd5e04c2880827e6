// Singleton<T>: one lazily created instance of a behaviour type T per run.
//
//   class MusicController : public Singleton<MusicController> { ... };
//   MusicController* music = MusicController::Instance();
//
// Instance() takes an existing T from the loaded scenes, or creates an object named
// "<full type name> (Singleton)" with a T that survives scene loads. Once any T has been
// destroyed (or the application quit) it logs "Singleton instance has already been destroyed"
// and returns nullptr for the rest of the run. A new Runtime starts a new run.
#pragma once

#include <mutex>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeName.h"

namespace rb {

template <class T>
class Singleton : public Behaviour {
 public:
  static T* Instance() {
    EnsureResetHook();
    if (isSingletonDestroyed) {
      Log::Error("Singleton instance has already been destroyed");
      return nullptr;
    }
    std::lock_guard lock(singletonLock);
    if (!instance) instance = FindObjectOfType<T>();
    if (!instance) {
      GameObject* go = GameObject::Create(TypeName<T>() + " (Singleton)");
      instance = go->AddComponent<T>();
      DontDestroyOnLoad(go);
    }
    return instance.get();
  }

 protected:
  Singleton() { EnsureResetHook(); }
  ~Singleton() override { isSingletonDestroyed = true; }

 private:
  static void EnsureResetHook() {
    static bool registered = [] {
      Runtime::AddResetHook([] {
        std::lock_guard lock(singletonLock);
        isSingletonDestroyed = false;
        instance.reset();
      });
      return true;
    }();
    (void)registered;
  }

  static inline bool isSingletonDestroyed = false;
  static inline std::mutex singletonLock;
  static inline Ref<T> instance;
};

}  // namespace rb
