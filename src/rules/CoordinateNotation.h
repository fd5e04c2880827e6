// Moves in coordinate notation ("e2e4", "e7e8q"), as the puzzle lines and the engine write
// them, and the legal moves of one side as the board lists them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/BoardModel.h"
#include "rules/ChessTypes.h"

namespace rb {

struct CoordinateMove {
  BoardPosition From;
  BoardPosition To;
  PieceTypes Promotion = PieceTypes::None;  // Knight..Queen for a promotion
  friend bool operator==(const CoordinateMove&, const CoordinateMove&) = default;
};

// "e2" → (1, 4); none for anything that is not a square a1..h8.
std::optional<BoardPosition> ParseSquare(std::string_view square);
std::string SquareName(BoardPosition square);
// Four characters from-square/to-square, plus an optional promotion letter (n, b, r, q).
std::optional<CoordinateMove> ParseCoordinateMove(std::string_view move);
std::string ToCoordinate(const CoordinateMove& move);

// Every legal move of `side` on the board: each of its pieces in list order, each target in
// the board's order; a pawn move to the far rank comes once per promotion kind, Knight to Queen.
std::vector<CoordinateMove> LegalMovesOf(const BoardModel& board, PlayerColors side);
// Plays the move on the board: MovePiece, then PromotePawn for a promotion.
void PlayMove(BoardModel& board, const CoordinateMove& move);

}  // namespace rb
