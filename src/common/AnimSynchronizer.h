// Keeps every idle animation in step with one reference animator of the scene.
#pragma once

#include <optional>

#include "platform/anim/Animation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace rb {

class AnimSynchronizer : public Behaviour {
 public:
  Ref<Animator> _idleAnim;

  // The phase in [0, 1) of the reference animator's current state, or none without one.
  static std::optional<float> GetIdleSynchronizerTime();
  static inline Ref<Animator> IdleSynchronizer;

 protected:
  void Awake() override;
};

// Restarts its own animator's "Idle" at the shared phase every frame.
class IdleSynchronizer : public Behaviour {
 protected:
  void Awake() override;
  void Update() override;

 private:
  Ref<Animator> _animator;
};

}  // namespace rb
