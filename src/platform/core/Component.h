// Component: something attached to a GameObject (its Transform, renderers, behaviours).
#pragma once

#include "platform/core/Object.h"

namespace rb {

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  // Shorthands for the same calls on the owning object.
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

 private:
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
};

}  // namespace rb
