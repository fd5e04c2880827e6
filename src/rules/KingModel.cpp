/*
 * Produces a king's targets, castling included, and carries out the rook's part when castling is
 * played. The one-step base supplies the ordinary steps; castling is added after tests of the
 * moved flag, the home square, the rook, the empty path and the attacked squares. Attack tests go
 * through BoardHelper, which simulates the king on the square in question.
 */
#include "rules/KingModel.h"
#include "rules/PiecePool.h"

#include <cmath>

#include "platform/core/Log.h"
#include "rules/BoardHelper.h"
#include "rules/BoardModel.h"

namespace rb {

std::span<const BoardPosition> KingStepTable();  // PieceModelBase.cpp

KingModel::KingModel() { SetMoveablePositionNumbers(); }

KingModel::KingModel(BoardPosition position, PlayerColors color) : PieceModelBaseOneStepMovement(position, color) {
  SetMoveablePositionNumbers();
}

PieceModelPtr KingModel::Clone() const { return MakePiece<KingModel>(_position, _pieceColor); }

void KingModel::SetMoveablePositionNumbers() { _moveablePositionNumbers = KingStepTable(); }


bool KingModel::StandsOnHomeSquare() const { return _position == BoardPosition{HomeRank(_pieceColor), HOMEFILE}; }

std::vector<BoardPosition> KingModel::GetMoveableFieldsRaw(const BoardModel& board) const {
  return PieceModelBaseOneStepMovement::GetMoveableFields(board);
}

std::vector<BoardPosition> KingModel::GetMoveableFields(const BoardModel& board) const {
  std::vector<BoardPosition> targets;
  // Room for eight neighbouring squares and two castling targets.
  targets.reserve(10);
  CollectMoveableFields(board, targets);
  return targets;
}

void KingModel::CollectMoveableFields(const BoardModel& board, std::vector<BoardPosition>& targets) const {
  LogAndPassOn("KingModel.GetMoveableFields", [&] {
    PieceModelBaseOneStepMovement::CollectMoveableFields(board, targets);
    if (_hasMoved) return;
    // A king set up anywhere but its start square (possible from a FEN) never castles: from
    // other squares the rook squares and landing squares of castling make no sense.
    if (!StandsOnHomeSquare()) return;
    BoardPosition queenRook{_position.x, 0};
    // The tests run from cheap to costly: the last one simulates up to three king positions.
    if (PieceCanCastle(queenRook, board) && PathIsClear(queenRook, board) && KingPathIsSafe(queenRook, board)) {
      targets.push_back({_position.x, _position.y - 2});
    }
    BoardPosition kingRook{_position.x, 7};
    if (PieceCanCastle(kingRook, board) && PathIsClear(kingRook, board) && KingPathIsSafe(kingRook, board)) {
      targets.push_back({_position.x, _position.y + 2});
    }
  });
}

bool KingModel::IsInCheck(const BoardModel& boardModel, BoardPosition position) const {
  BoardHelper helper;
  // Passing the king's own square as the target tests the position as it stands.
  return helper.IsKingInCheck(boardModel, *this, _position, position);
}

bool KingModel::PieceCanCastle(BoardPosition piecePosition, const BoardModel& boardModel) const {
  if (!boardModel.Contains(piecePosition)) return false;
  const PieceModelBase* piece = boardModel.Tile(piecePosition).Piece().get();
  // The kind is checked before the cast, which is valid for a rook model alone.
  return piece && piece->PieceType() == PieceTypes::Rook && !static_cast<const RookModel*>(piece)->HasMoved();
}

bool KingModel::PathIsClear(BoardPosition piecePosition, const BoardModel& boardModel) const {
  std::int32_t low = std::min(_position.y, piecePosition.y);
  std::int32_t high = std::max(_position.y, piecePosition.y);
  // Both ends are left out, as king and rook stand there. With the king on file 4, rook file 0
  // means files 1, 2 and 3; rook file 7 means 5 and 6.
  for (std::int32_t y = low + 1; y < high; ++y) {
    BoardPosition square{_position.x, y};
    if (!boardModel.Contains(square) || boardModel.Tile(square).Piece()) return false;
  }
  return true;
}

bool KingModel::KingPathIsSafe(BoardPosition position, const BoardModel& boardModel) const {
  std::int32_t d = _position.y < position.y ? 1 : -1;
  // Step 0 is the king's present square, since castling out of check is forbidden; then come the
  // crossed square and the landing square. From file 4 towards file 0 these are files 4, 3 and 2,
  // so file 1 must be empty but may be attacked.
  for (std::int32_t step = 0; step <= 2; ++step) {
    BoardPosition square{_position.x, _position.y + step * d};
    if (!boardModel.Contains(square) || IsInCheck(boardModel, square)) return false;
  }
  return true;
}

bool KingModel::MakesCastelMove(BoardPosition from, BoardPosition to) {
  BoardPosition d = to - from;
  // A diagonal step measures about 1.41 and stays below the limit, while castling measures exactly
  // 2.
  return std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y) >= 2.0;
}

void KingModel::MakeMove(BoardModel& board, BoardPosition from, BoardPosition to) {
  LogAndPassOn("KingModel.MakeMove", [&] {
    // These tests need the state from before the move, so they precede the flag change and the
    // base MakeMove.
    if (!_hasMoved && MakesCastelMove(from, to) && StandsOnHomeSquare() && to.x == _position.x &&
        (to.y == TOPCASTLE || to.y == BOTTOMCASTLE)) {
      IsCastleing.Raise();
      if (to.y == TOPCASTLE) {
        // MovePiece checks no legality, so the rook can pass the king, which is still on its start
        // tile.
        board.MovePiece({_position.x, 0}, {to.x, 3});
      } else {
        board.MovePiece({_position.x, 7}, {to.x, 5});
      }
    }
    // Any move sets the flag, so a king that returns home still cannot castle.
    _hasMoved = true;
    PieceModelBase::MakeMove(board, from, to);
  });
}

}  // namespace rb
