/*
 * Builds scene objects around a Transform that exists from construction on, and tells the Runtime
 * when a component is added or the active state changes. Without a current Runtime only the
 * object's own state changes.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Runtime.h"

namespace rb {

GameObject::GameObject() {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  Attach(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Runtime::Get().CreateObject(std::move(name), parent);
}

bool GameObject::ActiveInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->Parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (Runtime* r = Runtime::Current()) r->RefreshActivation(this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  components_.push_back(std::move(component));
}

void GameObject::Added(Component* component) {
  if (Runtime* r = Runtime::Current()) r->OnComponentAdded(component);
}

void GameObject::ParentChanged(bool wasActiveInHierarchy) {
  // A move between two active parents changes nothing for the behaviours; only a changed effective
  // state needs a refresh.
  if (wasActiveInHierarchy == ActiveInHierarchy()) return;
  if (Runtime* r = Runtime::Current()) r->RefreshActivation(this);
}

}  // namespace rb
