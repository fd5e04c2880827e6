// Small reusable behaviours: switching between the overworld view and the in-match view,
// timed hiding, following, tap forwarding, and square-index mirroring.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

namespace rb {

class Player;

// Enables a component during a match and disables it outside (or the other way round).
class ActivationInGameHandler : public Behaviour {
 public:
  Ref<Behaviour> handledComponent;
  bool ShouldBeActiveInGame = true;

  void HandleIngameState();
  void HandleOutOfGameState(Player* player);
  void HandleComponentActivity(bool shouldBeActive);

 protected:
  void Start() override;
  void OnDestroy() override;
};

// Each time its object becomes active: waits, then hides the object again.
class DeactivateAfterTime : public Behaviour {
 public:
  float _deactivateTime = 1.0f;

 protected:
  void OnEnable() override;

 private:
  Sequence HideLater();
};

// Keeps its object at the (x, y) of another.
class FollowObject : public Behaviour {
 public:
  Ref<Transform> _followThis;

 protected:
  void Update() override;
};

// Forwards a press on its object's collider to a scene-bound event.
class MouseIneractionScript : public Behaviour, public PointerHandler {
 public:
  Event<> MouseClickevent;
  bool IsInteractable = true;

  void OnPointerPress() override;
};

struct IntExtension {
  // Mirrors the rank (1 and 8 swap), keeps the file.
  static int computeFlippedVerticalSquareIndex(int i) { return (63 - i) / 8 * 8 - (63 - i) % 8 + 7; }
  // Mirrors the file (a and h swap), keeps the rank.
  static int computeFlippedHorizontalSquareIndex(int i) { return i / 8 * 8 - i % 8 + 7; }
};

}  // namespace rb
