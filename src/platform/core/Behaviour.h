// Behaviour: a component with a lifecycle, called by the Runtime.
//
// Order for one behaviour: Awake (when its object first becomes active), OnEnable (each time
// it becomes active and enabled), Start (once, before its first FixedUpdate/Update, in the
// frame after it was enabled), FixedUpdate (every 0.02 s of game time), Update, LateUpdate
// (every frame while active and enabled), OnDisable, OnDestroy (only if it was awoken).
// Fields filled by the `init` of AddComponent / a template are set before Awake.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace rb {

class Behaviour : public Component {
 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return enabledState_; }

  // Starts a sequence owned by this behaviour; its first step runs before this returns.
  // Refused (with a logged error) while the object is inactive.
  SequenceHandle StartSequence(Sequence sequence);
  void StopSequence(const SequenceHandle& handle);
  void StopAllSequences();
  // Number of this behaviour's sequences that are still running.
  int RunningSequenceCount() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Runtime;
  bool enabled_ = true;       // the switch
  bool enabledState_ = false; // OnEnable was called last (not OnDisable)
  bool awoken_ = false;
  bool started_ = false;
  bool destroyedCalled_ = false;
  std::size_t registryIndex_ = 0;
  std::vector<std::weak_ptr<detail::SequenceState>> sequences_;
};

}  // namespace rb
