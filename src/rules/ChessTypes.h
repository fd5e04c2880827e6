// The enumerations every part of the game shares, and a move of a prepared line.
// Values are stored and passed as 32-bit integers.
#pragma once

#include <cstdint>

#include "rules/BoardPosition.h"

namespace rb {

// Kind of a piece; None is only the en passant marker.
enum class PieceTypes : std::int32_t { None = 0, Pawn = 1, Knight = 2, Bishop = 3, Rook = 4, Queen = 5, King = 6 };

enum class PlayerColors : std::int32_t { WhitePlayer = 0, BlackPlayer = 1 };

// Kind of a move as announced after it was played.
enum class SpecialMoves : std::int32_t { None = 0, Promotion = 1, EnPassant = 2, Castle = 3 };

// Meaning of the number that accompanies a Castle move.
enum class CastlingSide : std::int32_t { KingSide = 0, QueenSide = 1 };

// Display state of a view tile.
enum class TileStates : std::int32_t {
  Moveable = 0,
  Attackable = 1,
  Nothing = 2,
  MarkedToMove = 3,
  MarkedToAttack = 4,
  Selectable = 5,
  Selected = 6
};

constexpr PlayerColors Opponent(PlayerColors c) {
  return c == PlayerColors::WhitePlayer ? PlayerColors::BlackPlayer : PlayerColors::WhitePlayer;
}

// One move of a prepared solution.
struct Move {
  BoardPosition From;
  BoardPosition To;
  friend constexpr bool operator==(const Move&, const Move&) = default;
};

}  // namespace rb
