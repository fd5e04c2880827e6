// Transform: position, rotation about z and scale of an object, relative to its parent.
//
// World = parent's world ∘ translate(localPosition) ∘ rotate(localRotation) ∘ scale(localScale).
// Rotation is in degrees, counter-clockwise. z is carried along for draw ordering only.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

class Transform final : public Component {
 public:
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 Position() const;  // world
  void SetPosition(Vec3 world);
  float Rotation() const;  // world, degrees
  void SetRotation(float worldDegrees);
  Vec3 LossyScale() const;  // world scale (exact without rotation in a scaled parent)

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* Parent() const { return parent_; }
  // Re-parents; with worldPositionStays the object keeps its place, turn and size on screen.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();

  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform* ancestor) const;  // also true for itself
  // A direct child by name, or a path "a/b/c"; nullptr if none.
  Transform* Find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class Runtime;
  void Detach();

  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace rb
