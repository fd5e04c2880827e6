// The piece kinds whose scenes differ only in how they move and strike: the queen (walk and
// melee), the knight (teleport and spell), the melee knight (teleport beside the victim and
// strike) and the bishop (an arrow, then a walk onto the square).
#pragma once

#include "characters/ChessPiece.h"
#include "platform/core/Template.h"

namespace rb {

class Spell;

class Queen : public ChessPiece {
 public:
  PieceModelPtr SetMyPiece() override;
};

class Knight : public ChessPiece {
 public:
  Template Spell;  // placed on the victim's square by a capture

  // A capture is the base one (the victim steps aside, the move is reported); the knight's
  // own CharacterAttacks then plays the spell and the teleport.
  void MoveToPosition(Vec2 newPosition) override;
  Sequence CharacterAttacks(Vec2 attackPosition, Callback finishedAnimation) override;
  Sequence PlayAttackAnimation() override;
  PieceModelPtr SetMyPiece() override;

  Sequence CharacterTeleports(Vec2 newPosition, Callback finishedAnimation = {});
};

class Knight_Melee : public Knight {
 public:
  Sequence CharacterAttacks(Vec2 attackPosition, Callback finishedAnimation) override;
  Sequence PlayAttackAnimation() override;
};

class Bishop : public ChessPiece {
 public:
  Template Arrow;  // shot at the victim by a capture

  void AttackPiece(Vec2 newPosition, ChessPiece* character) override;
  Sequence CharacterAttacks(Vec2 attackPosition, Callback animationFinishedAction) override;
  PieceModelPtr SetMyPiece() override;
};

}  // namespace rb
