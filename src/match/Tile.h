// One square of the board view: shows its selection state and takes the player's taps.
//
// Taps run the state machine of ChangeState: a selectable piece is selected (its targets
// light up), a target is marked by the first tap and the move is made by the second.
#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "rules/BoardPosition.h"
#include "rules/ChessTypes.h"

namespace rb {

class Board;
class BoardCharacter;
class TileModel;

class Tile : public Behaviour, public PointerHandler {
 public:
  std::shared_ptr<Sprite> Moveable, Attackable, MarkedToMove, MarkedToAttack, Selected;
  Ref<SpriteRenderer> BaseTileRenderer;
  Ref<BoardCharacter> Piece;
  TileStates ActualState = TileStates::Nothing;
  Ref<Board> BoardScript;
  BoardPosition NumberOnBoard;
  bool IsClickable = true;

  void InitTile(Board* board, BoardPosition numberOnBoard);
  // The model square this tile shows (nullptr once the board has no model).
  TileModel* MyTileModel() const;

  // The tap handler.
  void ChangeState();
  // Selectable when it holds a piece that can move now; neutral otherwise.
  bool CheckIfCharIsMoveable();
  // Holds `character` (or nothing); the character becomes a child of this tile where it stands.
  void SetChar(BoardCharacter* character);

  void SetMoveable();
  void SetAttackable();
  void SetSelectable();
  void SetNeutral();
  void SetSelected();
  void UnMark();

  void OnPointerPress() override;

 private:
  void Show(TileStates state, const std::shared_ptr<Sprite>& overlay);
};

}  // namespace rb
