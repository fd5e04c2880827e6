// How a match ended, and the draws of a match outside puzzles: a dead position (no side can
// win any more), the third repetition of a position with the same side to move, and fifty
// moves of each side without a capture or a pawn move.
//
// DrawRules watches the positions of one match: Start with the first position, then Observe
// each position with its side to move; it answers the draw that position makes, if any.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/BoardModel.h"
#include "rules/ChessTypes.h"

namespace rb {

enum class MatchEndReasons : std::int32_t {
  None = 0,  // still playing (or ended by someone who gave no reason)
  Checkmate = 1,
  Stalemate = 2,  // the side that cannot move loses
  Surrender = 3,
  RoundLimit = 4,
  DeadPosition = 5,
  Repetition = 6,
  FiftyMoves = 7,
};

// True for the reasons that end a match with no loser.
constexpr bool IsDraw(MatchEndReasons reason) {
  return reason == MatchEndReasons::DeadPosition || reason == MatchEndReasons::Repetition ||
         reason == MatchEndReasons::FiftyMoves;
}

class DrawRules {
 public:
  // The first position; `halfmoveClock` is the plies already played without capture or pawn move.
  void Start(const BoardModel& board, PlayerColors sideToMove, int halfmoveClock = 0);
  // A position reached by a move. The same position announced twice in a row (no move between)
  // counts once. Returns the draw it makes, or None.
  MatchEndReasons Observe(const BoardModel& board, PlayerColors sideToMove);
  bool Started() const { return !history_.empty(); }
  int HalfmoveClock() const { return halfmoves_; }

  // Neither side can win any more: the kings alone. (With a stalemate counting as a win, even a
  // lone knight or bishop still can.)
  static bool IsDeadPosition(const BoardModel& board);
  // What makes two positions the same: the pieces on their squares, the side to move, who may
  // still castle where, and a capture en passant the side to move could make.
  static std::string PositionKey(const BoardModel& board, PlayerColors sideToMove);
  // The halfmove clock of a FEN (its fifth field), 0 when it has none.
  static int HalfmoveClockFromFen(const std::string& fen);

 private:
  std::vector<std::string> history_;
  std::string lastPieces_;  // the placement part of the last key
  int halfmoves_ = 0;
};

}  // namespace rb
