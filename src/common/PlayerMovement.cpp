/*
 * Samples the input axes once per frame and applies the latest sample on each physics step.
 */
#include "common/PlayerMovement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace rb {

void PlayerMovement::Awake() {
  instance = this;
  if (!rb) rb = GetComponent<Rigidbody2D>();
}

void PlayerMovement::Update() {
  movement = {Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")};
}

void PlayerMovement::FixedUpdate() {
  LogAndPassOn("PlayerMovement.FixedUpdate", [&] {
    if (!rb) return;
    // The step length makes moveSpeed a rate: at speed 5, a step of 0.02 moves 0.1 along a full
    // axis.
    rb->MovePosition(rb->Position() + movement * (moveSpeed * Time::FixedDeltaTime()));
  });
}

}  // namespace rb
