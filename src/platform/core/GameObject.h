// GameObject: a named node of a scene with a Transform and a list of components.
//
// Objects are owned by the Runtime; create them with GameObject::Create or Instantiate,
// remove them with Destroy (takes effect at the end of the frame). Keep Ref<> to them,
// never raw pointers across frames.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace rb {

class Behaviour;

class GameObject final : public Object {
 public:
  // Creates an active object in the running scene (under `parent` if given).
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform* transform() const { return transform_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  // Shows or hides the object and its children; enabled behaviours get OnEnable / OnDisable.
  void SetActive(bool active);

  // Adds a component. `init` runs before Awake, so it can fill the component's fields.
  template <class T, class Init>
  T* AddComponent(Init&& init) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    Attach(std::move(owned));
    init(*raw);
    Added(raw);
    return raw;
  }
  template <class T>
  T* AddComponent() {
    return AddComponent<T>([](T&) {});
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then children depth-first. Inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // Self first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->Parent())
      if (T* found = t->gameObject()->GetComponent<T>()) return found;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  GameObject();
  ~GameObject() override;

 private:
  friend class Runtime;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component);
  void Added(Component* component);
  void ParentChanged(bool wasActiveInHierarchy);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_->Children()) child->gameObject()->CollectInChildren(out, includeInactive);
  }

  std::string name_;
  bool activeSelf_ = true;
  bool persistent_ = false;  // survives scene loads (roots only)
  std::size_t registryIndex_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace rb
