// Object: the base of everything that lives in a scene (game objects and their components),
// and Ref<T>, the one way for one scene object to refer to another.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/core/Trackable.h"

namespace rb {

// Thrown when code reaches through an empty Ref (the engine's null reference).
class NullReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Object : public Trackable {
 public:
  Object();
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the life of the process; never reused.
  std::uint64_t InstanceId() const { return id_; }

  // True from the Destroy call until the object is freed at the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

 private:
  friend class Runtime;
  std::uint64_t id_;
  bool destroyPending_ = false;
};

// A reference that reads as none once its object is destroyed (freed at the end of the frame
// in which Destroy was called). Copyable, cheap, never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit, like a pointer
  Ref(T* target) : ptr_(target) {  // NOLINT: implicit, like a pointer
    if (target) life_ = static_cast<const Trackable*>(target)->Life();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

  // The target, or nullptr once it is gone.
  T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }

  T* operator->() const {
    T* p = get();
    if (!p) throw NullReferenceError("reference to a destroyed or missing object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace rb
