/*
 * Builds the match's board from the start pieces and judges a proposed move in three stages:
 * range, the piece's own targets, then the king's exposure.
 */
#include "rules/ChessModel.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rb {

// The board reads the member, which is declared first and so already holds the pieces moved out of
// the parameter.
ChessModel::ChessModel(std::vector<PieceModelPtr> startingPositions)
    : _startingPositions(std::move(startingPositions)),
      _board(std::make_shared<BoardModel>(8, 8, _startingPositions)) {}

bool ChessModel::CheckIfValuesAreInRange(BoardPosition from, BoardPosition to) const {
  auto inRange = [&](BoardPosition p) {
    return p.x >= 0 && p.x <= _board->MyLength() - 1 && p.y >= 0 && p.y <= _board->MyHeight() - 1;
  };
  return inRange(from) && inRange(to);
}

bool ChessModel::TryMakeMove(const PieceModelBase& pieceToMove, BoardPosition from, BoardPosition to) {
  return LogAndPassOn("ChessModel.TryMakeMove", [&] {
    // Tile throws for a square off the board, so the range test comes first.
    if (!CheckIfValuesAreInRange(from, to)) return false;
    const PieceModelPtr& piece = _board->Tile(from).Piece();
    if (!piece) return false;
    std::vector<BoardPosition> own = piece->GetMoveableFields(*_board);
    if (std::find(own.begin(), own.end(), to) == own.end()) return false;
    return _helper.IsMoveLegal(*_board, pieceToMove, from, to);
  });
}

}  // namespace rb
