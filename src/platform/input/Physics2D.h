// 2D colliders and a kinematic body.
//
// BoxCollider2D: a rectangle (size, offset) in its object's local space, turned and scaled
// with it. Pointer presses go to the topmost collider under the pointer — the one whose
// object's sprite renderer (on the object, else its parents, else its children) sorts in
// front; colliders without a renderer are behind all others. The collider raises `Pressed`
// and calls the PointerHandler behaviours of its object.
//
// Rigidbody2D: a kinematic body. MovePosition moves it at once; a velocity moves it on every
// fixed step.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace rb {

class BoxCollider2D : public Behaviour {
 public:
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size) { size_ = size; }
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset) { offset_ = offset; }

  // Whether the world point lies inside the box.
  bool OverlapPoint(Vec2 world) const;

  // Raised on a press on this collider (before the handlers of its object).
  Event<> Pressed;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec2 size_{1, 1};
  Vec2 offset_{0, 0};
};

class Rigidbody2D : public Behaviour {
 public:
  Vec2 Position() const;
  void MovePosition(Vec2 position);
  Vec2 Velocity() const { return velocity_; }
  void SetVelocity(Vec2 velocity) { velocity_ = velocity; }

 protected:
  void FixedUpdate() override;

 private:
  Vec2 velocity_{0, 0};
};

}  // namespace rb
