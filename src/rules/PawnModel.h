// The pawn: moves straight, captures diagonally, its direction follows its colour, and a
// double step from its start rank leaves an en passant marker on the skipped square.
#pragma once

#include "rules/PieceModelBase.h"

namespace rb {

class PawnModel final : public PieceModelBase {
 public:
  PawnModel();
  PawnModel(BoardPosition position, PlayerColors color);

  // Forward targets first, then captures (an opposing en passant marker counts as a capture).
  std::vector<BoardPosition> GetMoveableFields(const BoardModel& board) const override;
  void CollectMoveableFields(const BoardModel& board, std::vector<BoardPosition>& out) const override;
  // Removes the pawn taken en passant and leaves a marker after a double step, then the base step.
  void MakeMove(BoardModel& board, BoardPosition from, BoardPosition to) override;
  PieceModelPtr Clone() const override;
  // Picks the black tables for BlackPlayer, the white ones for anything else. Runs again on
  // every write of PieceColor.
  void SetMoveablePositionNumbers() override;
  PieceTypes SetMyType() const override { return PieceTypes::Pawn; }

  // On the board and nothing at all (not even a marker) on the square.
  bool PositionIsMoveAble(BoardPosition square, const BoardModel& board) const;

  std::span<const BoardPosition> AttackablePositions() const { return _attackablePositions; }

  // Rank of the double step and rank of promotion for a colour.
  static constexpr std::int32_t StartRank(PlayerColors c) { return c == PlayerColors::BlackPlayer ? 6 : 1; }
  static constexpr std::int32_t FarRank(PlayerColors c) { return c == PlayerColors::BlackPlayer ? 0 : 7; }

 protected:
  void ColorWritten() override { SetMoveablePositionNumbers(); }

 private:
  std::span<const BoardPosition> _attackablePositions;
};

}  // namespace rb
