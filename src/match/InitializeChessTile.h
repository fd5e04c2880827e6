// Builds the engine test board: 64 squares and the 32 pieces of the normal start position.
//
// Square n sits at (0.875 - 0.25 (n mod 8), -0.02, 0.875 - 0.25 floor(n / 8)) on the board's
// plane; a1 is dark. Every object is placed through ChessGame::OnScreenPlane, which lays that
// plane flat on the screen with White at the bottom.
#pragma once

#include <map>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class InitializeChessTile : public Behaviour {
 public:
  Template blackTile, whiteTile;
  Template wPawn, wKnight, wBishop, wRook, wQueen, wKing;
  Template bPawn, bKnight, bBishop, bRook, bQueen, bKing;

  // Fills `tiles` with the square centres and `pieces` with the start position's pieces.
  void Init(std::map<int, Vec3>& tiles, std::map<int, Ref<GameObject>>& pieces);

  // The template for a FEN piece letter ("PNBRQK" white, lower case black); empty for others.
  const Template* PieceTemplate(char letter) const;
  // Creates the pieces of a FEN placement field on the squares of `tiles`. Letters without a
  // template and squares off the board are skipped.
  void PlacePieces(std::string_view placement, const std::map<int, Vec3>& tiles,
                   std::map<int, Ref<GameObject>>& pieces);

  static Vec3 SquareCentre(int index);
};

}  // namespace rb
