// The king: one step in any direction, plus castling while it has not moved. When it castles
// it moves its rook itself, before its own step.
#pragma once

#include "rules/PieceModelBase.h"

namespace rb {

class KingModel final : public PieceModelBaseOneStepMovement {
 public:
  // Raised when the king starts a castling move, before the rook moves.
  Event<> IsCastleing;

  // File the king lands on when castling on the queen side (c) and on the king side (g).
  static constexpr std::int32_t TOPCASTLE = 2;
  static constexpr std::int32_t BOTTOMCASTLE = 6;
  // Castling is only ever offered from the king's own start square (e1 for White, e8 for Black).
  static constexpr std::int32_t HOMEFILE = 4;
  static constexpr std::int32_t HomeRank(PlayerColors c) { return c == PlayerColors::BlackPlayer ? 7 : 0; }

  KingModel();
  KingModel(BoardPosition position, PlayerColors color);

  // One-step targets plus castling targets.
  std::vector<BoardPosition> GetMoveableFields(const BoardModel& board) const override;
  void CollectMoveableFields(const BoardModel& board, std::vector<BoardPosition>& out) const override;
  // One-step targets only: what the king attacks.
  std::vector<BoardPosition> GetMoveableFieldsRaw(const BoardModel& board) const;
  // Moves the rook first when this is a castling move, marks the king as moved (before MoveDone
  // reaches anyone), then the base step.
  void MakeMove(BoardModel& board, BoardPosition from, BoardPosition to) override;
  PieceModelPtr Clone() const override;
  void SetMoveablePositionNumbers() override;
  PieceTypes SetMyType() const override { return PieceTypes::King; }

  bool HasMoved() const { return _hasMoved; }

  // Would this king be attacked if it stood on `position`?
  bool IsInCheck(const BoardModel& boardModel, BoardPosition position) const;

  // Castling tests; the first three take the square of the rook in question.
  bool PieceCanCastle(BoardPosition piecePosition, const BoardModel& boardModel) const;
  bool PathIsClear(BoardPosition piecePosition, const BoardModel& boardModel) const;
  bool KingPathIsSafe(BoardPosition position, const BoardModel& boardModel) const;
  static bool MakesCastelMove(BoardPosition from, BoardPosition to);

  // An unmoved king on its colour's start square: the only place castling starts from.
  bool StandsOnHomeSquare() const;

 private:
  bool _hasMoved = false;
};

}  // namespace rb
