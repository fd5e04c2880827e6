/*
 * Plays the moves in which a piece does more than walk or strike. A target position comes in, the
 * method tells from the distance, the last rank or the kind of victim whether the move is special,
 * and hands ordinary ones to ChessPiece. Special moves are reported through
 * GameManager::MoveWasDone, and the callback at the end of a scene carries the game on. A
 * promotion halts between its walk and PromotePawn, which reports the move once the new kind is
 * chosen. In castling the king reports the move and the rook passes the turn, linked by the king's
 * castling flag.
 */
#include "characters/PawnKingRook.h"

#include <cmath>

#include "characters/SceneSpeed.h"
#include "match/Board.h"
#include "match/GameManager.h"
#include "match/PieceCollection.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "rules/EnPassantBlockerModel.h"
#include "rules/KingModel.h"
#include "rules/PawnModel.h"

namespace rb {

// ---------------------------------------------------------------- pawn

PieceModelPtr Pawn::SetMyPiece() { return std::make_shared<PawnModel>(MyTile()->NumberOnBoard, PieceColor()); }

void Pawn::StartAnimation(Vec2 newPosition, ChessPiece* piece) {
  if (piece)
    AttackPiece(newPosition, piece);  // the marker counts as a victim for a pawn
  else
    MoveToPosition(newPosition);
}

// An occupied square shows as attackable. The en passant marker occupies its square like a piece,
// so that capture is shown as an attack too.
void Pawn::HighlightFields() {
  for (const Ref<Tile>& ref : MoveableFields) {
    Tile* t = ref.get();
    if (!t) continue;
    if (t->Piece)
      t->SetAttackable();
    else
      t->SetMoveable();
  }
}

// Also stores both squares on success, because PromotePawn needs them after the walk. It must
// therefore run while MyTile() is still the square the pawn starts from.
bool Pawn::CheckForPromotion(Vec2 pos) {
  Tile* tile = BoardScript()->GetFieldCondition(pos);
  if (!tile) return false;
  // The rank is NumberOnBoard.x: a white pawn going from x 6 to x 7 promotes, a pawn of the other
  // side does so on x 0.
  int lastRank = PieceColor() == PlayerColors::WhitePlayer ? 7 : 0;
  if (tile->NumberOnBoard.x != lastRank) return false;
  _promoTileFrom = MyTile();
  _promoTileTo = tile;
  return true;
}

void Pawn::MoveToPosition(Vec2 newPosition) {
  LogAndPassOn("Pawn.MoveToPosition", [&] {
    // The marker is placed first; the double step itself then goes on below as an ordinary walk.
    if (SquaresTo(newPosition) >= 2.0f) ActivateEnPassant(newPosition);
    if (CheckForPromotion(newPosition)) {
      // Neither the report nor the change of turn happens here. The walk ends by raising
      // PawnPromotion, and PromotePawn does both after the choice.
      StartSequence(CharacterWalks(newPosition, [this] { TriggerPromotion(); }));
      return;
    }
    ChessPiece::MoveToPosition(newPosition);
  });
}

void Pawn::ActivateEnPassant(Vec2 newPosition) {
  LogAndPassOn("Pawn.ActivateEnPassant", [&] {
    // The skipped square as the board laid it out (a simulation is always laid out one way,
    // whatever orientation is stored): halfway between the two squares in board coordinates.
    Board* board = BoardScript();
    Tile* target = board->GetFieldCondition(newPosition);
    Tile* skippedTile = nullptr;
    if (MyTile() && target) {
      BoardPosition from = MyTile()->NumberOnBoard;
      // A step from {1, 4} to {3, 4} gives {2, 4}, the square in between.
      BoardPosition square{(from.x + target->NumberOnBoard.x) / 2, (from.y + target->NumberOnBoard.y) / 2};
      for (Tile* t : board->Tiles())
        if (t->NumberOnBoard == square) skippedTile = t;
    }
    Vec2 own = Position2D();
    // Without a matching tile the marker goes to the midpoint of the two world positions.
    Vec3 at = skippedTile ? skippedTile->transform()->Position()
                          : Vec3{(own.x + newPosition.x) / 2, (own.y + newPosition.y) / 2, 0};
    Vec2 skipped{at.x, at.y};
    if (!EnPassantObjectPrefab) throw std::runtime_error("the pawn has no en passant marker template");
    GameObject* go = Instantiate(EnPassantObjectPrefab, Vec3{skipped.x, skipped.y, 0});
    auto* marker = go->GetComponent<EnPassantPiece>();
    if (!marker) throw std::runtime_error("the en passant marker template has no EnPassantPiece");
    // The marker becomes the square's occupant, so a pawn moving there gets it as its victim.
    if (Tile* tile = skippedTile ? skippedTile : board->GetFieldCondition(skipped)) tile->SetChar(marker);
    marker->InitEnpassantField(this);
  });
}

void Pawn::AttackPiece(Vec2 newPosition, ChessPiece* character) {
  LogAndPassOn("Pawn.AttackPiece", [&] {
    if (IsExactly<EnPassantPiece>(character)) {
      Tile* markerTile = BoardScript()->GetFieldCondition(newPosition);
      // Reported before the scene starts, with the marker's square as the target, not the square
      // of the pawn that is taken.
      GameManager::MoveWasDone.Raise(MyTile()->NumberOnBoard, markerTile->NumberOnBoard, SpecialMoves::EnPassant, -1);
      _enemyChar = character;
      StartSequence(CharacterAttacksEnPAssant(newPosition, [this] { SwitchRoundAction(); }));
      return;
    }
    if (CheckForPromotion(newPosition)) {
      _enemyChar = character;
      // This path bypasses the base capture, so the victim's DefendTile is called here, and
      // _enemyChar is set for CharacterAttacks.
      character->DefendTile();
      StartSequence(CharacterAttacks(newPosition, [this] { TriggerPromotion(); }));
      return;
    }
    ChessPiece::AttackPiece(newPosition, character);
  });
}

// The pawn walks onto the skipped square first, turns round for the blow, and turns back
// afterwards.
Sequence Pawn::CharacterAttacksEnPAssant(Vec2 enPassantPosition, Callback animationFinishedAction) {
  co_await CharacterWalks(enPassantPosition);
  SetFlip(!Flip());
  Trigger("Attack");
  // The marker forwards the hit to the pawn it stands for and then destroys itself, so it is not
  // used after this line.
  if (ChessPiece* marker = _enemyChar.get()) co_await marker->GetHitRoutine();
  co_await SceneWait(1.0);
  SetFlip(!Flip());
  // The square belonged to the marker until now.
  if (Tile* tile = BoardScript()->GetFieldCondition(enPassantPosition)) tile->SetChar(this);
  if (animationFinishedAction) animationFinishedAction();
}

void Pawn::TriggerPromotion() { PawnPromotion.Raise(this); }

void Pawn::PromotePawn(PieceTypes pieceType) {
  if (pieceType == PieceTypes::None || pieceType == PieceTypes::Pawn || pieceType == PieceTypes::King) return;
  try {
    Player* owner = GetOwner();
    // A team without a character of this kind makes at() throw; the handler below logs the squares
    // and passes the exception on.
    const Template& character = owner->ChoosenTeam->Characters.at(pieceType);
    GameObject* go = Instantiate(character, transform()->Position());
    auto* promoted = go->GetComponent<ChessPiece>();
    if (!promoted) throw std::runtime_error("character template \"" + character.Name() + "\" has no ChessPiece");
    promoted->PrepareForTeam(owner);
    _promoTileTo->SetChar(promoted);
    GameManager::MoveWasDone.Raise(_promoTileFrom->NumberOnBoard, _promoTileTo->NumberOnBoard, SpecialMoves::Promotion,
                                   static_cast<int>(pieceType));
    SwitchRoundAction();
    // Comes last, since the owner, the stored squares and the turn change are all reached through
    // this pawn.
    Destroy(gameObject());
  } catch (...) {
    auto tileName = [](const Ref<Tile>& t) {
      return t ? fmt::format("{}", t->NumberOnBoard) : std::string("none");
    };
    LogCurrentException(fmt::format("Pawn.PromotePawn [PieceType={}, PromoTileFrom={}, PromoTileTo={}]",
                                    static_cast<int>(pieceType), tileName(_promoTileFrom), tileName(_promoTileTo)));
    throw;
  }
}

// ---------------------------------------------------------------- en passant marker

PieceModelPtr EnPassantPiece::SetMyPiece() { return std::make_shared<EnPassantBlockerModel>(); }

void EnPassantPiece::InitEnpassantField(Pawn* myCharacter) {
  _myCharacter = myCharacter;
  GameManager::ActivePlayerSwitched.Add(this, &EnPassantPiece::DeActivateEnPassant);
}

// Runs at each change of player. After a white double step the switch to Black leaves the marker
// in place, and the switch back to White removes it. If the pawn no longer exists, the next switch
// removes it.
void EnPassantPiece::DeActivateEnPassant() {
  LogAndPassOn("EnPassantPiece.DeActivateEnPassant", [&] {
    Pawn* pawn = _myCharacter.get();
    if (pawn && GameManager::ActivePlayer() != pawn->GetOwner()) return;  // the opponent may still take it
    if (Board* board = BoardScript()) {
      // Only a square that still holds a marker is cleared, so a piece that has since moved there
      // stays registered.
      if (Tile* tile = board->GetFieldCondition(Position2D()); tile && IsExactly<EnPassantPiece>(tile->Piece.get()))
        tile->SetChar(nullptr);
    }
    GameManager::ActivePlayerSwitched.Remove(this, &EnPassantPiece::DeActivateEnPassant);
    RemoveThisCharacter();
  });
}

// A hit on the marker is played by the pawn that made the double step.
Sequence EnPassantPiece::GetHitRoutine() {
  if (Pawn* pawn = _myCharacter.get()) co_await pawn->GetHitRoutine();
  RemoveThisCharacter();
}

void EnPassantPiece::RemoveThisCharacter() { Destroy(gameObject()); }

void EnPassantPiece::OnDestroy() {
  // A capture destroys the marker without DeActivateEnPassant, so the subscription must end here
  // as well.
  GameManager::ActivePlayerSwitched.Remove(this, &EnPassantPiece::DeActivateEnPassant);
  ChessPiece::OnDestroy();
}

// ---------------------------------------------------------------- king and rook

PieceModelPtr King::SetMyPiece() { return std::make_shared<KingModel>(MyTile()->NumberOnBoard, PieceColor()); }

void King::InitMyPiece() {
  LogAndPassOn("King.InitMyPiece", [&] {
    if (Tile* tile = MyTile(); tile && tile->MyTileModel()) {
      if (auto king = std::dynamic_pointer_cast<KingModel>(tile->MyTileModel()->Piece())) {
        king->IsCastleing.Add(this, &King::ActivateCastleing);
        _logicalKing = king;
      }
      // Taken from the starting square: a king on y 4 gets 2, its queen-side castling target.
      _queenY = tile->NumberOnBoard.y - 2;
    }
    ChessPiece::InitMyPiece();
  });
}

void King::OnDestroy() {
  // The king is held weakly; if the model is already gone there is nothing to unsubscribe from.
  if (auto king = std::dynamic_pointer_cast<KingModel>(_logicalKing.lock())) king->IsCastleing.RemoveAll(this);
  ChessPiece::OnDestroy();
}

void King::ActivateCastleing() { _isCastleing = true; }
void King::DeactivateCastleing() { _isCastleing = false; }

// A king otherwise steps one square, so two or more mean castling.
void King::MoveToPosition(Vec2 newPosition) {
  if (SquaresTo(newPosition) >= 2.0f)
    MakeCastleMove(newPosition);
  else
    ChessPiece::MoveToPosition(newPosition);
}

void King::MakeCastleMove(Vec2 newPosition) {
  LogAndPassOn("King.MakeCastleMove", [&] {
    Tile* target = BoardScript()->GetFieldCondition(newPosition);
    int side = target->NumberOnBoard.y == _queenY ? static_cast<int>(CastlingSide::QueenSide)
                                                  : static_cast<int>(CastlingSide::KingSide);
    GameManager::MoveWasDone.Raise(MyTile()->NumberOnBoard, target->NumberOnBoard, SpecialMoves::Castle, side);
    // The callback only clears the flag. The turn is passed by the rook's walk.
    StartSequence(CharacterWalks(newPosition, [this] { DeactivateCastleing(); }));
  });
}

PieceModelPtr Rook::SetMyPiece() { return std::make_shared<RookModel>(MyTile()->NumberOnBoard, PieceColor()); }

void Rook::MoveToPosition(Vec2 newPosition) {
  LogAndPassOn("Rook.MoveToPosition", [&] {
    King* king = nullptr;
    for (Tile* t : BoardScript()->Tiles()) {
      ChessPiece* c = AsChessPiece(t->Piece.get());
      if (c && IsExactly<King>(c) && c->GetOwner() == GetOwner()) {
        king = static_cast<King*>(c);
        break;
      }
    }
    // The king has already reported the castling, so the rook only walks and ends the turn. Its
    // move has to begin before the king's walk clears the flag.
    if (king && king->IsCastleing()) {
      StartSequence(CharacterWalks(newPosition, [this] { SwitchRoundAction(); }));
      return;
    }
    ChessPiece::MoveToPosition(newPosition);
  });
}

}  // namespace rb
