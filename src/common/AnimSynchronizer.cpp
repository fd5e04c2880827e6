/*
 * One behaviour publishes a reference animator through a static, and the other reads its phase
 * each frame to replay its own idle.
 */
#include "common/AnimSynchronizer.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace rb {

void AnimSynchronizer::Awake() { IdleSynchronizer = _idleAnim; }

std::optional<float> AnimSynchronizer::GetIdleSynchronizerTime() {
  Animator* reference = IdleSynchronizer.get();
  if (!reference) return std::nullopt;
  float t = reference->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // Drops the completed loops: 2.75 becomes 0.75.
  return t - std::floor(t);
}

void IdleSynchronizer::Awake() { _animator = GetComponent<Animator>(); }

void IdleSynchronizer::Update() {
  if (!_animator || !_animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) return;
  // Without a reference the phase is 0 each frame, which holds the idle at its start.
  _animator->Play("Idle", -1, AnimSynchronizer::GetIdleSynchronizerTime().value_or(0.0f));
}

}  // namespace rb
