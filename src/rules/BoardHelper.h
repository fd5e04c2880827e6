// The legality test by simulation: copy the board, play the move on the copy, and ask every
// opposing piece whether the own king's square is among its targets. The copy holds only what
// stands where (no piece models are made), so the test is cheap enough to run for every
// candidate move; InitBoard still makes a full copy for anyone who wants one.
#pragma once

#include <memory>

#include "rules/BoardModel.h"

namespace rb {

class KingModel;

class BoardHelper {
 public:
  // Not IsKingInCheck.
  bool IsMoveLegal(const BoardModel& board, const PieceModelBase& charToMove, BoardPosition moveFrom,
                   BoardPosition moveTo);
  // Whether the king of the mover's colour is attacked after the move.
  bool IsKingInCheck(const BoardModel& board, const PieceModelBase& pieceToMove, BoardPosition moveFrom,
                     BoardPosition moveTo);
  // Removes from `targets` every target of the piece on `from` that leaves its king attacked
  // (IsMoveLegal for each, with one copy of the board for all of them).
  void KeepLegalTargets(const BoardModel& board, const PieceModelBase& piece, BoardPosition from,
                        std::vector<BoardPosition>& targets);
  // A copy of the board with the move played on it: only the moving piece moves, except that a
  // pawn taken en passant leaves the copy too.
  std::unique_ptr<BoardModel> InitBoard(const BoardModel& board, const PieceModelBase& charToMove,
                                        BoardPosition moveFrom, BoardPosition moveTo);
  // Sets the flag if the king of that colour is attacked on that board. A side without a king
  // cannot be attacked.
  void IsKingChecked(const BoardModel& board, PlayerColors colorToLookFor);
  // Sets the flag if the piece lists the king's square.
  void FindKingForSpecificPiece(const PieceModelBase& pieceToLookFrom, const KingModel& king,
                                const BoardModel& board);
  // The first king of that colour in the piece list, or none.
  static std::shared_ptr<KingModel> GetKing(const BoardModel& board, PlayerColors activePlayer);

  bool KingIsInCheck() const { return _kingIsInCheck; }

  // Diagnostic dumps to the log.
  static void LogBoardColors(const BoardModel& board);
  static void LogBoardTypes(const BoardModel& board);

 private:
  // InitBoard's work on a copy made by the caller.
  void PlayOnCopy(BoardModel& copy, const BoardModel& board, const PieceModelBase& charToMove, BoardPosition moveFrom,
                  BoardPosition moveTo);
  bool _kingIsInCheck = false;
  std::vector<BoardPosition> _targets;  // scratch list for the attack scan
};

}  // namespace rb
