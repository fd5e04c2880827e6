/*
 * Small behaviours that each turn an event, an activation or a frame into one change on a
 * component or object.
 */
#include "common/SmallBehaviours.h"

#include "match/GameManager.h"
#include "match/OverworldEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rb {

// Subscribed from Start to OnDestroy, not per enabling, so the handler still hears matches start
// and end while it is itself disabled.
void ActivationInGameHandler::Start() {
  OverworldEvents::GameStarted.Add(this, &ActivationInGameHandler::HandleIngameState);
  GameManager::GameEnded.Add(this, &ActivationInGameHandler::HandleOutOfGameState);
}

void ActivationInGameHandler::OnDestroy() {
  OverworldEvents::GameStarted.Remove(this, &ActivationInGameHandler::HandleIngameState);
  GameManager::GameEnded.Remove(this, &ActivationInGameHandler::HandleOutOfGameState);
}

void ActivationInGameHandler::HandleIngameState() { HandleComponentActivity(ShouldBeActiveInGame); }

void ActivationInGameHandler::HandleOutOfGameState(Player*) { HandleComponentActivity(!ShouldBeActiveInGame); }

void ActivationInGameHandler::HandleComponentActivity(bool shouldBeActive) {
  LogAndPassOn("ActivationInGameHandler.HandleComponentActivity", [&] {
    if (handledComponent) handledComponent->SetEnabled(shouldBeActive);
  });
}

// Starts a new countdown on each activation, because HideLater ends once it has hidden the object.
void DeactivateAfterTime::OnEnable() { StartSequence(HideLater()); }

Sequence DeactivateAfterTime::HideLater() {
  co_await Wait(_deactivateTime);
  gameObject()->SetActive(false);
}

void FollowObject::Update() {
  if (!_followThis) return;
  Vec3 p = _followThis->Position();
  // Depth is set to 0 and not copied, so the follower keeps its own plane whatever the target's z
  // is.
  transform()->SetPosition({p.x, p.y, 0});
}

void MouseIneractionScript::OnPointerPress() {
  if (IsInteractable) MouseClickevent.Raise();
}

}  // namespace rb
