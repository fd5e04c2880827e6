// Reads the two fields of a FEN line that a match needs: the piece placement and the side to
// move. The castling, en passant and counter fields are not read: castling follows from
// unmoved kings and rooks, and en passant needs a double step played on the board.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "positions/StartpositionCollection.h"

namespace rb {

class FEN2StartpositionCollectionConverter {
 public:
  // A new collection, or none for empty text. Nothing is validated: squares off the board
  // are passed on as read (the board skips them), and a letter that names no piece gives a
  // StartPos of kind None.
  static std::shared_ptr<StartpositionCollection> GetStartpositionCollectionFromFEN(std::string_view fenString);
  // Black only when the second field is exactly "b".
  static PlayerColors GetStartingPlayerFromFEN(std::string_view fenString);
  // The kind for a lower-case piece letter; None for anything else.
  static PieceTypes GetPieceTypesFromChar(std::string_view pieceString);
  static std::string GetStringFromPieceTypes(PieceTypes pieceType);
};

}  // namespace rb
