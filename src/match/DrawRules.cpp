/*
 * Reduces each position to a text key and decides draws by comparing and counting these keys.
 * Start records the first key, the placement and the clock; Observe then takes one position per
 * move, updates all three and tests for a draw. The key joins the piece placement, the side to
 * move, the castling rights and a possible en passant capture, each built by a helper here.
 */
#include "match/DrawRules.h"

#include <algorithm>
#include <sstream>

#include "rules/KingModel.h"
#include "rules/PieceModelBase.h"

namespace rb {

namespace {

// White pieces get capitals, as 'n' becomes 'N'. The dot stands for an empty square and for an en
// passant marker, so a marker never counts as a piece.
char Letter(const PieceModelPtr& piece) {
  if (!piece) return '.';
  char c = '.';
  switch (piece->PieceType()) {
    case PieceTypes::Pawn: c = 'p'; break;
    case PieceTypes::Knight: c = 'n'; break;
    case PieceTypes::Bishop: c = 'b'; break;
    case PieceTypes::Rook: c = 'r'; break;
    case PieceTypes::Queen: c = 'q'; break;
    case PieceTypes::King: c = 'k'; break;
    default: return '.';  // an en passant marker is no piece
  }
  return piece->PieceColor() == PlayerColors::WhitePlayer ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Placement(const BoardModel& board) {
  std::string s(64, '.');
  // x is the rank and y the file: e4 is x = 3, y = 4, which is index 28.
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) s[8 * x + y] = Letter(board.Board()[x][y].Piece());
  return s;
}

// Pass only King or Rook as kind: whatever is not a king is cast to RookModel, and the type test
// above the casts is what makes them valid.
bool Unmoved(const BoardModel& board, BoardPosition square, PieceTypes kind, PlayerColors color) {
  const PieceModelPtr& p = board.Tile(square).Piece();
  if (!p || p->PieceType() != kind || p->PieceColor() != color) return false;
  if (kind == PieceTypes::King) return !static_cast<const KingModel&>(*p).HasMoved();
  return !static_cast<const RookModel&>(*p).HasMoved();
}

// Looks only at whether king and rook stand unmoved at home, not at whether castling is possible
// now. With nothing moved the result is "KQkq"; once White's h1 rook has moved, even if it
// returns, it is "Qkq".
std::string CastlingRights(const BoardModel& board) {
  std::string rights;
  for (PlayerColors color : {PlayerColors::WhitePlayer, PlayerColors::BlackPlayer}) {
    int rank = KingModel::HomeRank(color);
    if (!Unmoved(board, {rank, KingModel::HOMEFILE}, PieceTypes::King, color)) continue;
    bool white = color == PlayerColors::WhitePlayer;
    if (Unmoved(board, {rank, 7}, PieceTypes::Rook, color)) rights += white ? 'K' : 'k';
    if (Unmoved(board, {rank, 0}, PieceTypes::Rook, color)) rights += white ? 'Q' : 'q';
  }
  return rights;
}

// The square of an en passant capture the side to move could legally make now.
std::string EnPassantSquare(const BoardModel& board, PlayerColors sideToMove) {
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      const PieceModelPtr& p = board.Board()[x][y].Piece();
      if (!p || p->PieceType() != PieceTypes::None || p->PieceColor() == sideToMove) continue;
      BoardPosition marker{x, y};
      for (const PieceModelPtr& pawn : board.Pieces()) {
        if (pawn->PieceType() != PieceTypes::Pawn || pawn->PieceColor() != sideToMove) continue;
        // The marker counts only if a pawn of the side to move can go there. Otherwise the result
        // is "-", and the position equals the same one without a marker. A marker at x = 2, y = 4
        // that can be taken gives "e3".
        auto targets = board.GetMoveableFields(pawn->PiecePosition());
        if (std::find(targets.begin(), targets.end(), marker) != targets.end())
          return {static_cast<char>('a' + y), static_cast<char>('1' + x)};
      }
    }
  return "-";
}

}  // namespace

std::string DrawRules::PositionKey(const BoardModel& board, PlayerColors sideToMove) {
  return Placement(board) + (sideToMove == PlayerColors::WhitePlayer ? " w " : " b ") + CastlingRights(board) + " " +
         EnPassantSquare(board, sideToMove);
}

bool DrawRules::IsDeadPosition(const BoardModel& board) {
  // Here a stalemate wins, and a lone knight or bishop can stalemate a bare king (Ka8 against
  // Kc7 and Nc6): only the two kings alone can never end it.
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      const PieceModelPtr& p = board.Board()[x][y].Piece();
      if (p && p->PieceType() != PieceTypes::King && p->PieceType() != PieceTypes::None) return false;
    }
  return true;
}

// A FEN ending in "w - - 12 30" gives 12. Fewer than five fields, or a fifth that is no number,
// give 0, and a negative one is raised to 0.
int DrawRules::HalfmoveClockFromFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string field;
  for (int i = 0; i < 5 && (in >> field); ++i) {
    if (i == 4) {
      try {
        return std::max(0, std::stoi(field));
      } catch (...) {
        return 0;
      }
    }
  }
  return 0;
}

void DrawRules::Start(const BoardModel& board, PlayerColors sideToMove, int halfmoveClock) {
  // The first position counts as its own first occurrence for the repetition rule.
  history_.assign(1, PositionKey(board, sideToMove));
  lastPieces_ = Placement(board);
  halfmoves_ = halfmoveClock;
}

MatchEndReasons DrawRules::Observe(const BoardModel& board, PlayerColors sideToMove) {
  std::string key = PositionKey(board, sideToMove);
  // Must come before the clock and the history are touched, or a repeated announcement would count
  // as a move.
  if (!history_.empty() && history_.back() == key) return MatchEndReasons::None;
  std::string pieces = Placement(board);
  // A capture leaves fewer pieces; a pawn move (a promotion too) changes where pawns stand.
  auto count = [](const std::string& s) { return std::count_if(s.begin(), s.end(), [](char c) { return c != '.'; }); };
  auto pawns = [](std::string s) {
    for (char& c : s)
      if (c != 'p' && c != 'P') c = '.';
    return s;
  };
  // The piece count catches captures. Comparing pawns alone catches a quiet pawn move and a
  // promotion, where the count stays the same.
  bool reset = count(pieces) < count(lastPieces_) || pawns(pieces) != pawns(lastPieces_);
  halfmoves_ = reset ? 0 : halfmoves_ + 1;
  lastPieces_ = pieces;
  // Added before the count below, so the present position is one of the three. The clock counts
  // single plies: from 99, one more quiet move makes 100, fifty for each side.
  history_.push_back(key);

  if (IsDeadPosition(board)) return MatchEndReasons::DeadPosition;
  if (std::count(history_.begin(), history_.end(), key) >= 3) return MatchEndReasons::Repetition;
  if (halfmoves_ >= 100) return MatchEndReasons::FiftyMoves;
  return MatchEndReasons::None;
}

}  // namespace rb
