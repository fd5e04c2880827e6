/*
 * Tests points against boxes in the object's own space and moves bodies in the plane; colliders
 * join the registry on enable and leave it on disable.
 */
#include "platform/input/Physics2D.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Registry.h"

namespace rb {

void BoxCollider2D::OnEnable() { Registry<BoxCollider2D>::Add(this); }
void BoxCollider2D::OnDisable() { Registry<BoxCollider2D>::Remove(this); }

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  Vec3 local = transform()->InverseTransformPoint(Vec3(world));
  // Edges count as inside: size 2 with offset 1 covers local x from 0 to 2.
  return std::fabs(local.x - offset_.x) <= size_.x * 0.5f && std::fabs(local.y - offset_.y) <= size_.y * 0.5f;
}

Vec2 Rigidbody2D::Position() const { return transform()->Position().xy(); }

void Rigidbody2D::MovePosition(Vec2 position) {
  // Keeps z, so a move leaves the depth as it was.
  Vec3 p = transform()->Position();
  transform()->SetPosition({position.x, position.y, p.z});
}

void Rigidbody2D::FixedUpdate() {
  if (velocity_.x == 0 && velocity_.y == 0) return;
  MovePosition(Position() + velocity_ * Time::FixedDeltaTime());
}

}  // namespace rb
