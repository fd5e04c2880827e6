// Plain chess helpers the library needs without asking the engine: square names, the
// result encoding, and the cleaning of a start position into what the board sees.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rb::sfl {

// Squares are 8 * rank + file (a1 = 0, h1 = 7, h8 = 63).
bool IsSquare(int square);
std::string SquareName(int square);         // "e4"; empty for a value off the board
std::optional<int> ParseSquare(std::string_view name);

// A move in the engine's long algebraic form ("e2e4", "e7e8q") as the library returns it:
// to in bits 0-5, from in bits 6-11, the promotion kind (2 knight .. 5 queen) in bits 12-14.
// Castling is the king's two-file move and en passant the empty square, as the engine writes them.
std::optional<int> EncodeMove(std::string_view uci);
std::string MoveText(int from, int to, int promotionKind = 0);  // kind 0: no promotion

// A start position cleaned the way the board reads it: only the placement and the side to
// move count; castling rights come from kings and rooks standing on their start squares, no en
// passant square, and the half-move clock starts at zero. Positions the engine could not cope
// with (a missing or extra king, pawns on a back rank, the side not to move in check, too many
// pieces) are refused with a reason.
struct StartPosition {
  std::string fen;       // cleaned FEN, all six fields
  bool whiteToMove = true;
};
struct FenResult {
  std::optional<StartPosition> position;
  std::string error;     // why the text was refused
};
FenResult CleanFen(std::string_view fen);

inline constexpr std::string_view kStandardFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace rb::sfl
