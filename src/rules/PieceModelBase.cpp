/*
 * Supplies the movement rules shared by the pieces, and the knight, bishop, rook and queen built
 * on them. Each concrete class only points its step table at a constant array; the one-step and
 * the continuous base turn that table into targets. Both skip squares off the board and squares
 * held by an own piece, while markers never stand in the way. A move here changes the model's own
 * state and raises its event, but leaves the tiles alone.
 */
#include "rules/PieceModelBase.h"

#include <array>

#include "platform/core/Log.h"
#include "rules/BoardModel.h"
#include "rules/PiecePool.h"

namespace rb {
namespace {

// The models keep spans into these arrays rather than copies, so the arrays must have static
// storage. Their order is also the order of the target lists.
constexpr std::array<BoardPosition, 8> kKnightSteps{{{2, -1}, {2, 1}, {-2, -1}, {-2, 1}, {-1, 2}, {1, 2}, {-1, -2}, {1, -2}}};
constexpr std::array<BoardPosition, 4> kBishopDirections{{{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}};
constexpr std::array<BoardPosition, 4> kRookDirections{{{1, 0}, {0, 1}, {0, -1}, {-1, 0}}};
constexpr std::array<BoardPosition, 8> kQueenDirections{{{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 0}, {-1, -1}, {-1, 1}}};

// A piece that blocks a move of `color`: an own piece that is not a marker.
bool IsOwnBlocker(const PieceModelPtr& occupant, PlayerColors color) {
  return occupant && occupant->PieceColor() == color && occupant->PieceType() != PieceTypes::None;
}

}  // namespace

PieceTypes PieceModelBase::PieceType() const {
  // Asked lazily because SetMyType is virtual and pure in the base, so the base constructor could
  // not call it.
  if (_pieceType == PieceTypes::None) _pieceType = SetMyType();
  return _pieceType;
}

// Subscribers run last and so read the new colour and whatever ColorWritten rebuilt from it.
void PieceModelBase::SetPieceColor(PlayerColors color) {
  _pieceColor = color;
  ColorWritten();
  PieceColorChanged.Raise();
}

void PieceModelBase::MakeMove(BoardModel&, BoardPosition, BoardPosition to) {
  // Set before the event, so a subscriber that asks the piece for its position already gets the
  // new square.
  _position = to;
  MoveDone.Raise(to);
}

void PieceModelBase::DestroyThis() {
  MoveDone.Clear();
  PieceColorChanged.Clear();
}

// Has to pass before a square is used with board.Tile. Valid coordinates run from 0 to one less
// than the size, with x held against the length and y against the height.
bool PieceModelBase::IsOutOfBounce(BoardPosition square, const BoardModel& board) const {
  return square.x < 0 || square.y < 0 || square.x >= board.MyLength() || square.y >= board.MyHeight();
}

std::vector<BoardPosition> PieceModelBaseOneStepMovement::GetMoveableFields(const BoardModel& board) const {
  std::vector<BoardPosition> targets;
  targets.reserve(_moveablePositionNumbers.size());
  CollectMoveableFields(board, targets);
  return targets;
}

void PieceModelBaseOneStepMovement::CollectMoveableFields(const BoardModel& board,
                                                          std::vector<BoardPosition>& out) const {
  LogAndPassOn("PieceModelBaseOneStepMovement.GetMoveableFields", [&] {
    out.clear();
    for (BoardPosition step : _moveablePositionNumbers) {
      BoardPosition target = _position + step;
      if (IsOutOfBounce(target, board)) continue;
      // An opposing piece stays in the list as a capture, whatever its kind. A knight on {0, 1} of
      // an empty 8 by 8 board ends up with {2, 0}, {2, 2} and {1, 3}.
      if (IsOwnBlocker(board.Tile(target).Piece(), _pieceColor)) continue;
      out.push_back(target);
    }
  });
}

std::vector<BoardPosition> PieceModelBaseContinuousMovement::GetMoveableFields(const BoardModel& board) const {
  std::vector<BoardPosition> targets;
  // A rook on an empty 8 by 8 board reaches 14 squares. A queen can reach more, and then the
  // vector simply grows.
  targets.reserve(14);
  CollectMoveableFields(board, targets);
  return targets;
}

void PieceModelBaseContinuousMovement::CollectMoveableFields(const BoardModel& board,
                                                             std::vector<BoardPosition>& out) const {
  LogAndPassOn("PieceModelBaseContinuousMovement.GetMoveableFields", [&] {
    out.clear();
    // Each ray appends to the same list, so the clearing belongs here and not in the helper.
    for (BoardPosition direction : _moveablePositionNumbers) GetFieldsForContinuosMovement(direction, board, out);
  });
}

void PieceModelBaseContinuousMovement::GetFieldsForContinuosMovement(BoardPosition direction, const BoardModel& board,
                                                                      std::vector<BoardPosition>& out) const {
  // Starts one step out, since the piece's own square would count as blocked by itself. With a
  // rook on {0, 0}, direction {1, 0} and an opposing piece on {3, 0}, the ray gives {1, 0}, {2, 0}
  // and {3, 0}; if that piece were its own, the ray would end at {2, 0}.
  BoardPosition square = _position + direction;
  while (!IsOutOfBounce(square, board)) {
    const PieceModelPtr& occupant = board.Tile(square).Piece();
    if (IsOwnBlocker(occupant, _pieceColor)) return;
    out.push_back(square);
    // A capture ends the ray; a marker of either colour does not.
    if (occupant && occupant->PieceType() != PieceTypes::None) return;
    // The loop ends because no direction in the tables is {0, 0}, so every ray leaves the board in
    // the end.
    square = square + direction;
  }
}

KnightModel::KnightModel() { SetMoveablePositionNumbers(); }
// The table is set in the derived constructor because a virtual call made from the base
// constructor would not reach this class.
KnightModel::KnightModel(BoardPosition position, PlayerColors color) : PieceModelBaseOneStepMovement(position, color) {
  SetMoveablePositionNumbers();
}
PieceModelPtr KnightModel::Clone() const { return MakePiece<KnightModel>(_position, _pieceColor); }
void KnightModel::SetMoveablePositionNumbers() { _moveablePositionNumbers = kKnightSteps; }

BishopModel::BishopModel() { SetMoveablePositionNumbers(); }
BishopModel::BishopModel(BoardPosition position, PlayerColors color)
    : PieceModelBaseContinuousMovement(position, color) {
  SetMoveablePositionNumbers();
}
PieceModelPtr BishopModel::Clone() const { return MakePiece<BishopModel>(_position, _pieceColor); }
void BishopModel::SetMoveablePositionNumbers() { _moveablePositionNumbers = kBishopDirections; }

RookModel::RookModel() { SetMoveablePositionNumbers(); }
RookModel::RookModel(BoardPosition position, PlayerColors color) : PieceModelBaseContinuousMovement(position, color) {
  SetMoveablePositionNumbers();
}
// The copy reports HasMoved as false even when this rook has moved, so that question must go to
// the original.
PieceModelPtr RookModel::Clone() const { return MakePiece<RookModel>(_position, _pieceColor); }
void RookModel::SetMoveablePositionNumbers() { _moveablePositionNumbers = kRookDirections; }
void RookModel::MakeMove(BoardModel& board, BoardPosition from, BoardPosition to) {
  _hasMoved = true;
  PieceModelBase::MakeMove(board, from, to);
}

QueenModel::QueenModel() { SetMoveablePositionNumbers(); }
QueenModel::QueenModel(BoardPosition position, PlayerColors color) : PieceModelBaseContinuousMovement(position, color) {
  SetMoveablePositionNumbers();
}
PieceModelPtr QueenModel::Clone() const { return MakePiece<QueenModel>(_position, _pieceColor); }
void QueenModel::SetMoveablePositionNumbers() { _moveablePositionNumbers = kQueenDirections; }

// The king's table has the queen's entries in the queen's order.
std::span<const BoardPosition> KingStepTable() { return kQueenDirections; }

}  // namespace rb
