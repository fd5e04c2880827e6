/*
 * Lets a square skipped by a pawn act as a short-lived capture target. The marker listens to its
 * board's moves, counts them and takes itself off at the second. It offers no targets of its own,
 * and it holds its pawn weakly, so a pawn that is already gone is simply not removed.
 */
#include "rules/EnPassantBlockerModel.h"

#include "platform/core/Log.h"
#include "rules/BoardModel.h"
#include "rules/PawnModel.h"

namespace rb {

EnPassantBlockerModel::EnPassantBlockerModel() { SetMoveablePositionNumbers(); }

EnPassantBlockerModel::EnPassantBlockerModel(BoardPosition position, std::shared_ptr<PawnModel> ownerPawn,
                                             BoardModel& boardModel, PlayerColors color)
    : PieceModelBase(position, color) {
  SetMoveablePositionNumbers();
  _boardModel = &boardModel;
  boardModel.PieceWasMoved.Add(this, &EnPassantBlockerModel::RaiseTick);
  _ownerPawn = ownerPawn;
}

void EnPassantBlockerModel::SetMoveablePositionNumbers() { _moveablePositionNumbers = {}; }

std::vector<BoardPosition> EnPassantBlockerModel::GetMoveableFields(const BoardModel&) const { return {}; }
void EnPassantBlockerModel::CollectMoveableFields(const BoardModel&, std::vector<BoardPosition>& out) const {
  out.clear();
}

void EnPassantBlockerModel::RemoveMyPawn(BoardModel& board) {
  LogAndPassOn("EnPassantBlockerModel.RemoveMyPawn", [&] {
    if (auto pawn = _ownerPawn.lock()) board.RemovePieceByPositionNumber(pawn->PiecePosition());
  });
}

void EnPassantBlockerModel::RaiseTick(const PieceModelPtr&, BoardPosition, BoardPosition) {
  LogAndPassOn("EnPassantBlockerModel.RaiseTick", [&] {
    ++_tick;
    if (_tick <= 1) return;
    BoardModel* board = _boardModel.get();
    if (!board || !board->Contains(_position)) return;
    // The reply may have put another piece on this square; removing by position would then destroy
    // that piece.
    if (board->Tile(_position).Piece().get() != this) return;
    // Removing ourselves drops the board's hold on us; stay alive until this handler returns.
    PieceModelPtr keepAlive = shared_from_this();
    // This calls our DestroyThis, which also ends the subscription.
    board->RemovePieceByPositionNumber(_position);
  });
}

void EnPassantBlockerModel::DestroyThis() {
  PieceModelBase::DestroyThis();
  if (BoardModel* board = _boardModel.get()) board->PieceWasMoved.Remove(this, &EnPassantBlockerModel::RaiseTick);
}

// An attached clone subscribes to the same board as its original and starts counting from zero; an
// unattached one copies square, colour and owner without subscribing.
PieceModelPtr EnPassantBlockerModel::Clone() const {
  BoardModel* board = _boardModel.get();
  if (!board) {
    auto marker = std::make_shared<EnPassantBlockerModel>();
    marker->_position = _position;
    marker->_pieceColor = _pieceColor;
    marker->_ownerPawn = _ownerPawn;
    return marker;
  }
  return std::make_shared<EnPassantBlockerModel>(_position, _ownerPawn.lock(), *board, _pieceColor);
}

}  // namespace rb
