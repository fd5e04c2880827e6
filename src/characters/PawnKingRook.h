// The kinds whose scenes carry the special moves: the pawn (double step, en passant,
// promotion), the marker left on the square a pawn skipped, the king (castling) and the rook
// (its castling walk).
#pragma once

#include "characters/ChessPiece.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"

namespace rb {

class Pawn : public ChessPiece {
 public:
  // A pawn reached the last rank and waits for the choice of its new kind.
  static inline Event<Pawn*> PawnPromotion;

  Template EnPassantObjectPrefab;

  void StartAnimation(Vec2 newPosition, ChessPiece* piece) override;
  void AttackPiece(Vec2 newPosition, ChessPiece* character) override;
  void MoveToPosition(Vec2 newPosition) override;
  void HighlightFields() override;
  PieceModelPtr SetMyPiece() override;

  // Replaces this pawn by its owner's character of `pieceType` (Knight..Queen), reports the
  // promotion and ends the turn. None, Pawn and King are ignored.
  void PromotePawn(PieceTypes pieceType);
  void TriggerPromotion();
  bool CheckForPromotion(Vec2 pos);
  void ActivateEnPassant(Vec2 newPosition);
  Sequence CharacterAttacksEnPAssant(Vec2 enPassantPosition, Callback animationFinishedAction);

  Tile* PromoTileFrom() const { return _promoTileFrom.get(); }
  Tile* PromoTileTo() const { return _promoTileTo.get(); }

 private:
  Ref<Tile> _promoTileFrom;
  Ref<Tile> _promoTileTo;
};

// Stands on the square a pawn skipped with its double step, for one turn of the opponent.
class EnPassantPiece : public ChessPiece {
 public:
  void InitEnpassantField(Pawn* myCharacter);
  void DeActivateEnPassant();
  void RemoveThisCharacter() override;
  Sequence GetHitRoutine() override;
  PieceModelPtr SetMyPiece() override;
  Pawn* MyCharacter() const { return _myCharacter.get(); }

 protected:
  void OnDestroy() override;

 private:
  Ref<Pawn> _myCharacter;
};

class King : public ChessPiece {
 public:
  bool IsCastleing() const { return _isCastleing; }
  void MoveToPosition(Vec2 newPosition) override;
  void InitMyPiece() override;
  PieceModelPtr SetMyPiece() override;

  void MakeCastleMove(Vec2 newPosition);
  void ActivateCastleing();
  void DeactivateCastleing();

 protected:
  void OnDestroy() override;

 private:
  bool _isCastleing = false;
  int _queenY = 2;
  std::weak_ptr<PieceModelBase> _logicalKing;
};

class Rook : public ChessPiece {
 public:
  void MoveToPosition(Vec2 newPosition) override;
  PieceModelPtr SetMyPiece() override;
};

}  // namespace rb
