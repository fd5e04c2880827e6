// A position with another side to move: the same placement and castling rights, the second
// field naming the side, and no en passant square (it belonged to the other side's turn).
// Fields are split at single spaces, as the FEN reader splits them; a FEN that already has
// that side to move comes back unchanged.
//
//   FenWithSideToMove("8/8/8/8/4P3/8/8/K6k b - e3 0 1", PlayerColors::WhitePlayer)
//     == "8/8/8/8/4P3/8/8/K6k w - - 0 1"
#pragma once

#include <string>

#include "rules/ChessTypes.h"

namespace rb {

std::string FenWithSideToMove(const std::string& fen, PlayerColors side);

}  // namespace rb
