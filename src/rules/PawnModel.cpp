/*
 * Lists the squares a pawn can reach and carries out its move, en passant included. The colour
 * picks a forward table and a capture table, and the two loops of the collecting method turn these
 * into targets. A double step puts a marker on the board, which an opposing pawn's capture loop
 * later finds like any other piece. Both en passant steps of a move are done before the base step
 * announces it.
 */
#include "rules/PawnModel.h"

#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "rules/BoardModel.h"
#include "rules/PiecePool.h"
#include "rules/EnPassantBlockerModel.h"

namespace rb {
namespace {
// In every step x is the rank and y the file, so White climbs with +1 and Black descends with -1.
constexpr std::array<BoardPosition, 1> kWhiteForward{{{1, 0}}};
constexpr std::array<BoardPosition, 2> kWhiteCaptures{{{1, 1}, {1, -1}}};
constexpr std::array<BoardPosition, 1> kBlackForward{{{-1, 0}}};
constexpr std::array<BoardPosition, 2> kBlackCaptures{{{-1, 1}, {-1, -1}}};
}  // namespace

PawnModel::PawnModel() { SetMoveablePositionNumbers(); }

// The base constructor stores the colour without calling ColorWritten, so the tables must be
// picked here.
PawnModel::PawnModel(BoardPosition position, PlayerColors color) : PieceModelBase(position, color) {
  SetMoveablePositionNumbers();
}

PieceModelPtr PawnModel::Clone() const { return MakePiece<PawnModel>(_position, _pieceColor); }

void PawnModel::SetMoveablePositionNumbers() {
  if (_pieceColor == PlayerColors::BlackPlayer) {
    _moveablePositionNumbers = kBlackForward;
    _attackablePositions = kBlackCaptures;
  } else {
    _moveablePositionNumbers = kWhiteForward;
    _attackablePositions = kWhiteCaptures;
  }
}

bool PawnModel::PositionIsMoveAble(BoardPosition square, const BoardModel& board) const {
  return !IsOutOfBounce(square, board) && !board.Tile(square).Piece();
}

std::vector<BoardPosition> PawnModel::GetMoveableFields(const BoardModel& board) const {
  std::vector<BoardPosition> targets;
  targets.reserve(4);
  CollectMoveableFields(board, targets);
  return targets;
}

void PawnModel::CollectMoveableFields(const BoardModel& board, std::vector<BoardPosition>& targets) const {
  LogAndPassOn("PawnModel.GetMoveableFields", [&] {
    targets.clear();
    for (BoardPosition step : _moveablePositionNumbers) {
      BoardPosition one = _position + step;
      // A blocked first square also skips the double step, so a pawn can't jump over a piece.
      if (!PositionIsMoveAble(one, board)) continue;
      targets.push_back(one);
      BoardPosition two = _position + step * 2;
      if (_position.x == StartRank(_pieceColor) && PositionIsMoveAble(two, board)) targets.push_back(two);
    }
    for (BoardPosition step : _attackablePositions) {
      BoardPosition target = _position + step;
      if (IsOutOfBounce(target, board)) continue;
      const PieceModelPtr& occupant = board.Tile(target).Piece();
      // An empty diagonal gives no target, and neither does a marker of the pawn's own colour.
      if (occupant && occupant->PieceColor() != _pieceColor) targets.push_back(target);
    }
  });
}

void PawnModel::MakeMove(BoardModel& board, BoardPosition from, BoardPosition to) {
  LogAndPassOn("PawnModel.MakeMove", [&] {
    // Taking en passant: the pawn that made the double step leaves; the marker itself goes a
    // moment later as the occupant of `to`.
    PieceModelPtr occupant = board.Tile(to).Piece();
    // Only a marker reports the kind None, which is what makes the cast below valid. The local
    // pointer keeps the marker alive during the call.
    if (occupant && occupant->PieceType() == PieceTypes::None) {
      static_cast<EnPassantBlockerModel&>(*occupant).RemoveMyPawn(board);
    }
    BoardPosition d = to - from;
    // A single step has length 1 and a diagonal capture about 1.41, so only the double step
    // reaches 2.
    if (std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y) >= 2.0) {
      // From {1, 4} to {3, 4} the skipped square is {2, 4}.
      BoardPosition skipped{(from.x + to.x) / 2, (from.y + to.y) / 2};
      // Needs a pawn that is already owned by a shared_ptr; otherwise shared_from_this throws.
      auto self = std::static_pointer_cast<PawnModel>(shared_from_this());
      board.PlacePieceOnBoard(std::make_shared<EnPassantBlockerModel>(skipped, self, board, _pieceColor));
    }
    PieceModelBase::MakeMove(board, from, to);
  });
}

}  // namespace rb
