// The keyboard-driven walker: arrow keys or WASD move its body on every physics step.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Physics2D.h"

namespace rb {

class PlayerMovement : public Behaviour {
 public:
  // The last walker created (nothing else in the game reads it).
  static inline Ref<PlayerMovement> instance;

  float moveSpeed = 5;
  Ref<Rigidbody2D> rb;
  // The raw axes of this frame, each −1, 0 or 1. Scene code may steer the walker by writing
  // it after the frame's Update (a click that walks the figure somewhere).
  Vec2 movement{0, 0};

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace rb
