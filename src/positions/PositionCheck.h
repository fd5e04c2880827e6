// The one check every position passes before a match is built from it, wherever it comes from
// (the command line, puzzle records, remote records, the simulation, the tools).
//
//   if (auto reason = CheckPosition(fen)) Log::Error("{}", *reason);   // refused: say why
//
// A position is refused unless it has eight ranks of eight squares, only the letters
// KQRBNP / kqrbnp, exactly one king per side, no pawn on the first or last rank, the side not
// to move not in check, and at least one legal move for the side to move. Only the first two
// fields (placement, side to move, split at single spaces) are read; a missing side means
// White, exactly as the FEN reader reads it. The reason is one plain sentence that says what is wrong and where.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rb {

std::optional<std::string> CheckPosition(std::string_view fen);

}  // namespace rb
