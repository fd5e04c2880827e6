/*
 * Filters puzzle rows down to those the game can play to a mate under its own rules. CurateStream
 * parses a line, has CheckPuzzle replay its moves on a real board, and either writes the row
 * through FormatGameRow or records why it was dropped in the FileReport. RefuseReplacement stands
 * apart from that path: it compares row counts, so that a caller can keep an old file when the new
 * one has shrunk too much.
 */
#include "curate-puzzles/Curation.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <ostream>
#include <set>

#include <fmt/format.h>

#include "positions/FEN2StartpositionCollectionConverter.h"
#include "rules/BoardHelper.h"
#include "rules/CoordinateNotation.h"
#include "rules/PawnModel.h"

namespace rb::curation {

using LichessDatabase::ChessPuzzle;
using LichessDatabase::Fen;

const char* ReasonText(Reason reason) {
  switch (reason) {
    case Reason::Kept: return "kept";
    case Reason::MalformedRow: return "malformed row";
    case Reason::MalformedFen: return "malformed FEN";
    case Reason::CastlingFieldDisagrees: return "castling field disagrees with the unmoved pieces";
    case Reason::EnPassantSquare: return "FEN has an en passant square";
    case Reason::WrongLineLength: return "line length does not fit the mate length";
    case Reason::BadMoveText: return "move is not coordinate notation";
    case Reason::WrongSideMoved: return "from-square holds no piece of the side to move";
    case Reason::IllegalMove: return "move is not a legal target";
    case Reason::MissingPromotion: return "pawn reaches the last rank without a promotion letter";
    case Reason::UnexpectedPromotion: return "promotion letter on a move that is no promotion";
    case Reason::NotMate: return "final position is not mate";
    case Reason::Stalemate: return "final position is stalemate";
  }
  return "?";
}

namespace {

// A placement of exactly eight ranks of eight squares with known letters, one king per side.
bool PlacementIsComplete(const Fen& fen) {
  if (fen.Placement.size() != 8) return false;
  int whiteKings = 0;
  int blackKings = 0;
  for (const std::string& rank : fen.Placement) {
    int squares = 0;
    bool lastWasDigit = false;
    for (char c : rank) {
      if (c >= '1' && c <= '8') {
        // Two digits in a row are refused even if they add up: "44" is eight squares but must be
        // written "8".
        if (lastWasDigit) return false;
        squares += c - '0';
        lastWasDigit = true;
        continue;
      }
      lastWasDigit = false;
      if (std::string_view("pnbrqkPNBRQK").find(c) == std::string_view::npos) return false;
      whiteKings += c == 'K';
      blackKings += c == 'k';
      ++squares;
    }
    if (squares != 8) return false;
  }
  return whiteKings == 1 && blackKings == 1;
}

// "-" or letters of "KQkq" in that order, none twice.
bool CastlingFieldIsWellFormed(const std::string& field) {
  if (field == "-") return true;
  if (field.empty()) return false;
  const std::string_view order = "KQkq";
  std::size_t from = 0;
  for (char c : field) {
    // Searching on from behind the last match enforces order and uniqueness together: in "QK" the
    // Q moves from to 2, and K is no longer found; "KK" fails the same way.
    std::size_t at = order.find(c, from);
    if (at == std::string_view::npos) return false;
    from = at + 1;
  }
  return true;
}

}  // namespace

std::string CastlingRightsOfPlacement(const std::string& fen) {
  auto collection = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(fen);
  if (!collection) return "-";
  // Squares are row, then column, from White's side: {0, 4} is e1 and {7, 0} is a8. A king and
  // rook on their home squares count as unmoved, as a placement holds no history.
  auto at = [&](BoardPosition square, PieceTypes kind, PlayerColors color) {
    for (const StartPos& p : collection->StartPositionList())
      if (p.PositionNumber() == square && p.PieceType() == kind && p.Color() == color) return true;
    return false;
  };
  std::string rights;
  const PlayerColors white = PlayerColors::WhitePlayer;
  const PlayerColors black = PlayerColors::BlackPlayer;
  if (at({0, 4}, PieceTypes::King, white)) {
    if (at({0, 7}, PieceTypes::Rook, white)) rights += 'K';
    if (at({0, 0}, PieceTypes::Rook, white)) rights += 'Q';
  }
  if (at({7, 4}, PieceTypes::King, black)) {
    if (at({7, 7}, PieceTypes::Rook, black)) rights += 'k';
    if (at({7, 0}, PieceTypes::Rook, black)) rights += 'q';
  }
  return rights.empty() ? "-" : rights;
}

// The first failed check decides the verdict, and an empty verdict means the puzzle is kept. The
// cheap field checks come first, so the replay starts from a placement known to be complete.
Verdict CheckPuzzle(const ChessPuzzle& puzzle, int mateCount) {
  std::optional<Fen> fen = Fen::CreateFenFromString(puzzle.Fen);
  if (!fen || !PlacementIsComplete(*fen) || (fen->PlayerTurn != "w" && fen->PlayerTurn != "b")) {
    return {Reason::MalformedFen, puzzle.Fen};
  }
  if (!CastlingFieldIsWellFormed(fen->RochadeRights)) return {Reason::MalformedFen, "castling field " + fen->RochadeRights};
  std::string rights = CastlingRightsOfPlacement(puzzle.Fen);
  // Compared as text, which works because both sides use the order KQkq. A field "K" with the
  // white king and both white rooks at home is rejected, since the pieces give "KQ".
  if (fen->RochadeRights != rights) {
    return {Reason::CastlingFieldDisagrees, fmt::format("field {}, pieces allow {}", fen->RochadeRights, rights)};
  }
  if (fen->PossibleEnPassant != "-") return {Reason::EnPassantSquare, fen->PossibleEnPassant};
  if (puzzle.Moves.empty()) return {Reason::WrongLineLength, "no moves"};
  // A mate in 2 needs 4 moves: the opponent's move that leads in, then two by the solver with one
  // reply between. A mateCount of 0 or less leaves the length open.
  if (mateCount > 0 && puzzle.Moves.size() != static_cast<std::size_t>(2 * mateCount)) {
    return {Reason::WrongLineLength, fmt::format("{} moves for a mate in {}", puzzle.Moves.size(), mateCount)};
  }

  auto collection = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(puzzle.Fen);
  BoardModel board(8, 8, collection->GetStartPositionsAsPieceModels());
  PlayerColors side = FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(puzzle.Fen);
  // The side changes after each move, so once the loop ends it names the player who must be mated.
  for (std::size_t i = 0; i < puzzle.Moves.size(); ++i, side = Opponent(side)) {
    const std::string& text = puzzle.Moves[i];
    std::optional<CoordinateMove> move = ParseCoordinateMove(text);
    if (!move) return {Reason::BadMoveText, fmt::format("move {} '{}'", i + 1, text)};
    const PieceModelPtr& piece = board.Tile(move->From).Piece();
    if (!piece || piece->PieceType() == PieceTypes::None || piece->PieceColor() != side) {
      return {Reason::WrongSideMoved, fmt::format("move {} {}", i + 1, text)};
    }
    std::vector<BoardPosition> targets = board.GetMoveableFields(move->From);
    if (std::find(targets.begin(), targets.end(), move->To) == targets.end()) {
      return {Reason::IllegalMove, fmt::format("move {} {}", i + 1, text)};
    }
    bool promotes = piece->PieceType() == PieceTypes::Pawn && move->To.x == PawnModel::FarRank(side);
    if (promotes && move->Promotion == PieceTypes::None) return {Reason::MissingPromotion, fmt::format("move {} {}", i + 1, text)};
    if (!promotes && move->Promotion != PieceTypes::None) {
      return {Reason::UnexpectedPromotion, fmt::format("move {} {}", i + 1, text)};
    }
    PlayMove(board, *move);
  }

  bool hasMove = false;
  // Goes over a copy, so the loop does not depend on the board's list staying as it is while moves
  // are worked out.
  for (const PieceModelPtr& piece : std::vector<PieceModelPtr>(board.Pieces())) {
    if (piece->PieceColor() == side && !board.GetMoveableFields(piece->PiecePosition()).empty()) {
      hasMove = true;
      break;
    }
  }
  BoardHelper helper;
  // Stores its answer in helper, where KingIsInCheck reads it below. Without a move left, check
  // means mate and no check means stalemate.
  helper.IsKingChecked(board, side);
  if (hasMove) return {Reason::NotMate, "the side to move still has a move"};
  if (!helper.KingIsInCheck()) return {Reason::Stalemate, ""};
  return {};
}

std::string FormatGameRow(const ChessPuzzle& puzzle) {
  // The fourth column is left empty but keeps its comma, so the columns after it stay in place.
  // Nothing is quoted, so no field may hold a comma or a quote.
  return fmt::format("{},{},{},,{},{},{},{},{}", puzzle.PuzzleId, puzzle.Fen, fmt::join(puzzle.Moves, " "),
                     puzzle.Rating, puzzle.RatingDeviation, puzzle.Popularity, puzzle.NbPlays,
                     fmt::join(puzzle.Themes, " "));
}

FileReport CurateStream(std::istream& in, std::ostream& out, int mateCount) {
  FileReport report;
  auto reject = [&](const std::string& id, const Verdict& v) {
    ++report.rejected;
    ++report.reasons[v.reason];
    report.rejectedRows.push_back(
        fmt::format("{}: {}{}", id, ReasonText(v.reason), v.detail.empty() ? "" : " (" + v.detail + ")"));
  };
  bool first = true;
  for (std::string line; std::getline(in, line);) {
    // getline leaves the carriage return of Windows line ends; it and tabs are dealt with first,
    // or the control character test below would reject such rows.
    std::erase(line, '\r');
    std::replace(line.begin(), line.end(), '\t', ' ');
    if (first && line.rfind("PuzzleId,", 0) == 0) {
      first = false;
      continue;
    }
    first = false;
    if (line.empty()) continue;
    std::optional<ChessPuzzle> puzzle = ChessPuzzle::CreatePuzzleFromLichesString(line);
    // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative
    // and count as control characters.
    const bool control = std::any_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (!puzzle || control || line.find('"') != std::string::npos) {
      reject(line.substr(0, line.find(',')), {Reason::MalformedRow, ""});
      continue;
    }
    Verdict v = CheckPuzzle(*puzzle, mateCount);
    if (!v.Kept()) {
      reject(puzzle->PuzzleId, v);
      continue;
    }
    ++report.kept;
    ++report.reasons[Reason::Kept];
    out << FormatGameRow(*puzzle) << '\n';
  }
  return report;
}

std::optional<std::string> RefuseReplacement(int newRows, int oldRows) {
  if (newRows == 0 && oldRows > 0) return fmt::format("the new file would be empty (it has {} rows now)", oldRows);
  // Exactly half is allowed: of 10 old rows 5 may remain, since 10 < 10 is false, but 4 are
  // refused. With no old rows even an empty new file is accepted.
  if (newRows * 2 < oldRows)
    return fmt::format("the new file would have {} rows, less than half of the {} it has now", newRows, oldRows);
  return std::nullopt;
}

}  // namespace rb::curation
