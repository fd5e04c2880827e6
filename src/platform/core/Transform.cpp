/*
 * Converts points, rotations and scales between an object's own space and the world by walking the
 * chain of parents. What is stored is relative to the parent; world values are worked out anew on
 * each call, so moving a parent moves its descendants with no update step. A link lives in two
 * places, the child's parent_ and the parent's children_, and SetParent and Detach keep the two in
 * step. The order of children_ is the sibling order.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/GameObject.h"

namespace rb {
namespace {

Vec3 Rotate(Vec3 v, float degrees) {
  float r = degrees * mathf::kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

// Scale, then turn, then shift, then hand over to the parent. With scale 2, rotation 90 and
// position (5, 0), the point (1, 0) goes to (2, 0), (0, 2) and (5, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
  Vec3 inParent = Rotate(scaled, localRotation_) + localPosition_;
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost parent first. An axis of scale 0 has no inverse and
// gives 0 instead of infinity.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 unrotated = Rotate(inParent - localPosition_, -localRotation_);
  auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::Rotation() const { return parent_ ? parent_->Rotation() + localRotation_ : localRotation_; }

void Transform::SetRotation(float worldDegrees) {
  localRotation_ = parent_ ? worldDegrees - parent_->Rotation() : worldDegrees;
}

Vec3 Transform::LossyScale() const {
  if (!parent_) return localScale_;
  Vec3 p = parent_->LossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A loop in the chain would keep the walks over parent_ from ending. Checking before the first
  // change leaves the hierarchy intact on a throw.
  for (Transform* t = parent; t; t = t->parent_)
    if (t == this) throw std::invalid_argument("a transform cannot become its own descendant");

  // These must be read while the old parent is still linked.
  Vec3 worldPos = Position();
  float worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  bool wasActive = gameObject()->ActiveInHierarchy();

  Detach();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);

  if (worldPositionStays) {
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    SetPosition(worldPos);
  }
  gameObject()->ParentChanged(wasActive);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // The size is taken after the removal: moving A in [A, B, C] to index 2 gives [B, C, A].
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* child : children_) {
    if (child->gameObject()->name() == head) {
      if (slash == std::string_view::npos) return child;
      // Siblings may share a name, so a dead end under one match moves on to the next.
      if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}

void Transform::Detach() {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  parent_ = nullptr;
}

}  // namespace rb
