// The rules model of one match: an 8 × 8 board built from the start pieces.
#pragma once

#include <memory>
#include <vector>

#include "rules/BoardHelper.h"
#include "rules/BoardModel.h"

namespace rb {

class ChessModel {
 public:
  explicit ChessModel(std::vector<PieceModelPtr> startingPositions);

  BoardModel& Board() { return *_board; }
  const BoardModel& Board() const { return *_board; }
  // For holders that must outlive a match teardown safely (the board is an rb::Trackable).
  const std::shared_ptr<BoardModel>& BoardPtr() const { return _board; }
  const std::vector<PieceModelPtr>& StartingPositions() const { return _startingPositions; }

  // Both squares on the board, a piece on `from` whose own list holds `to`, and the move keeps
  // the mover's king safe. Changes nothing.
  bool TryMakeMove(const PieceModelBase& pieceToMove, BoardPosition from, BoardPosition to);
  bool CheckIfValuesAreInRange(BoardPosition from, BoardPosition to) const;

 private:
  std::vector<PieceModelPtr> _startingPositions;
  std::shared_ptr<BoardModel> _board;
  BoardHelper _helper;
};

}  // namespace rb
