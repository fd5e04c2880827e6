/*
 * Turns taps on a square into changes of its state and into calls on the board and the piece. A
 * press reaches ChangeState, which picks its action from ActualState; the setters go through Show,
 * so state and overlay picture change together. The tile does not compute targets itself: it works
 * from the state it was last given and hands the chosen square to the selected character.
 */
#include "match/Tile.h"

#include "match/Board.h"
#include "match/BoardCharacter.h"
#include "match/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "rules/BoardModel.h"

namespace rb {

void Tile::InitTile(Board* board, BoardPosition numberOnBoard) {
  BoardScript = board;
  NumberOnBoard = numberOnBoard;
}

TileModel* Tile::MyTileModel() const {
  Board* board = BoardScript.get();
  if (!board || !board->MyBoardModel() || !board->MyBoardModel()->Contains(NumberOnBoard)) return nullptr;
  return &board->MyBoardModel()->Tile(NumberOnBoard);
}

void Tile::OnPointerPress() {
  if (IsClickable) LogAndContinue("Tile tap", [&] { ChangeState(); });
}

void Tile::ChangeState() {
  LogAndPassOn("Tile.ChangeState", [&] {
    if (GameManagerData::GameIsPaused) return;
    Board* board = BoardScript.get();
    if (!board) return;
    switch (ActualState) {
      case TileStates::Selectable:
        SetSelected();
        break;
      case TileStates::Selected:
        board->DeHighlightFields();
        break;
      case TileStates::Moveable:
        // Clears the board's earlier marks first, so that the clearing cannot undo the one set
        // next.
        board->UnmarkFields();
        Show(TileStates::MarkedToMove, MarkedToMove);
        break;
      case TileStates::Attackable:
        board->UnmarkFields();
        Show(TileStates::MarkedToAttack, MarkedToAttack);
        break;
      case TileStates::MarkedToMove:
      case TileStates::MarkedToAttack:
        if (board->SelectedCharacter) board->SelectedCharacter->MovePiece(NumberOnBoard);
        board->DeHighlightFields();
        break;
      case TileStates::Nothing:
        CheckIfCharIsMoveable();
        break;
    }
  });
}

bool Tile::CheckIfCharIsMoveable() {
  return LogAndPassOn("Tile.CheckIfCharIsMoveable", [&] {
    if (Piece && Piece->HasMoveableTiles()) {
      SetSelectable();
      return true;
    }
    SetNeutral();
    return false;
  });
}

void Tile::SetChar(BoardCharacter* character) {
  Piece = character;
  if (character) {
    character->SetMyTile(this);
    character->transform()->SetParent(transform(), true);
  }
}

void Tile::Show(TileStates state, const std::shared_ptr<Sprite>& overlay) {
  ActualState = state;
  if (BaseTileRenderer) BaseTileRenderer->SetSprite(overlay);
}

void Tile::SetMoveable() { Show(TileStates::Moveable, Moveable); }
void Tile::SetAttackable() { Show(TileStates::Attackable, Attackable); }
// Borrows the Moveable picture, so only ActualState tells a piece that can be picked from a target
// square.
void Tile::SetSelectable() { Show(TileStates::Selectable, Moveable); }
void Tile::SetNeutral() { Show(TileStates::Nothing, nullptr); }

void Tile::SetSelected() {
  // Selects the piece first, so this tile ends as Selected whatever state the selection gives it
  // meanwhile.
  if (Piece) Piece->SelectCharacter();
  Show(TileStates::Selected, Selected);
}

// Steps a marked target back to its unmarked state; a tile in another state is left alone.
void Tile::UnMark() {
  if (ActualState == TileStates::MarkedToAttack) SetAttackable();
  else if (ActualState == TileStates::MarkedToMove) SetMoveable();
}

}  // namespace rb
