// What the board view asks of the character standing on a tile. The characters
// (characters/ChessPiece.h) answer it; the board and its tiles know them only through this,
// so the match does not depend on the characters.
#pragma once

#include "platform/core/Behaviour.h"
#include "rules/BoardPosition.h"

namespace rb {

class Player;
class Tile;

class BoardCharacter : public Behaviour {
 public:
  // Takes the owner's side: colours, facing, the rules piece on its square.
  virtual void PrepareForTeam(Player* player) = 0;
  // Marks the squares it may go to; false when it has none.
  virtual bool SelectCharacter() = 0;
  virtual bool HasMoveableTiles() = 0;
  // Hands the chosen move to the rules board.
  virtual void MovePiece(BoardPosition newPosition) = 0;
  virtual void SetMyTile(Tile* tile) = 0;
};

}  // namespace rb
