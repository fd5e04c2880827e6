// The win effects that follow the winner's king.
#pragma once

#include "characters/PawnKingRook.h"
#include "common/SmallBehaviours.h"
#include "match/GameManager.h"
#include "platform/core/Core.h"

namespace rb::play {

// Puts the win effects where the winner's king stands, and keeps them with it.
class WinnerSpotlight : public Behaviour {
 public:
  Ref<Transform> effects;
  Ref<FollowObject> follow;

 protected:
  void Start() override { GameManager::GameEnded.Add(this, &WinnerSpotlight::Aim); }
  void OnDestroy() override { GameManager::GameEnded.Remove(this, &WinnerSpotlight::Aim); }

 private:
  void Aim(Player* loser) {
    if (!effects) return;
    for (King* king : FindObjectsOfType<King>())
      if (king->GetOwner() && king->GetOwner() != loser) {
        Vec3 p = king->transform()->Position();
        effects->SetPosition({p.x, p.y, 0});
        if (follow) follow->_followThis = king->transform();
        return;
      }
  }
};

}  // namespace rb::play
