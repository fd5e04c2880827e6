// Checks Lichess puzzle rows on the game's own rules model and writes the rows that pass in
// the game's puzzle-file format.
//
// A row is kept only when, replayed from its FEN: the FEN is a complete, well-formed position
// with one king per side; its castling field says exactly what unmoved kings and rooks on
// their start squares allow; it has no en passant square; the line has 2N moves for a mate in
// N; every move is a legal target of a piece of the side to move on its from-square; a pawn
// reaching the last rank carries a promotion letter (and nothing else does); and the final
// position leaves the side to move without a legal move and with its king attacked.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "positions/LichessDatabase.h"

namespace rb::curation {

enum class Reason {
  Kept,
  MalformedRow,
  MalformedFen,
  CastlingFieldDisagrees,
  EnPassantSquare,
  WrongLineLength,
  BadMoveText,
  WrongSideMoved,
  IllegalMove,
  MissingPromotion,
  UnexpectedPromotion,
  NotMate,
  Stalemate,
};

const char* ReasonText(Reason reason);

struct Verdict {
  Reason reason = Reason::Kept;
  std::string detail;  // which move, which field
  bool Kept() const { return reason == Reason::Kept; }
};

// The castling rights that unmoved kings and rooks on their start squares give, as FEN letters
// in the order KQkq ("-" for none).
std::string CastlingRightsOfPlacement(const std::string& fen);

// Replays the puzzle on the rules model. mateCount 0 skips the line-length check.
Verdict CheckPuzzle(const LichessDatabase::ChessPuzzle& puzzle, int mateCount);

// The game's row: id, FEN, moves, empty used-mark, rating, rating deviation, popularity,
// plays, themes.
std::string FormatGameRow(const LichessDatabase::ChessPuzzle& puzzle);

struct FileReport {
  int kept = 0;
  int rejected = 0;
  std::map<Reason, int> reasons;
  std::vector<std::string> rejectedRows;  // "id: reason (detail)"
};

// Reads export rows (a "PuzzleId,..." header line is skipped) and writes the kept ones.
// Carriage returns are dropped and tabs read as spaces, so neither reaches the game's files; a
// row with any other control character is malformed.
FileReport CurateStream(std::istream& in, std::ostream& out, int mateCount);

// Why a puzzle file of `oldRows` rows must not be replaced by one of `newRows` (none when it may):
// an empty result, or one with less than half the rows, is taken for a mistake (a wrong source
// folder) unless the caller forces it.
std::optional<std::string> RefuseReplacement(int newRows, int oldRows);

}  // namespace rb::curation
