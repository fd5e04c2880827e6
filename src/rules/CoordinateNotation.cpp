/*
 * Translates between coordinate text and board moves, lists a side's legal moves in that form and
 * plays one on a board. Parsing yields either a complete move or none, and both directions use the
 * same four promotion letters. The listing relies on the board for legality and adds the promotion
 * choices itself.
 */
#include "rules/CoordinateNotation.h"

#include "rules/PawnModel.h"

namespace rb {

std::optional<BoardPosition> ParseSquare(std::string_view square) {
  if (square.size() != 2) return std::nullopt;
  char file = square[0];
  char rank = square[1];
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return std::nullopt;
  // Digits give the rank index and letters the file index, so the text order is swapped: "a8"
  // becomes (7, 0).
  return BoardPosition{rank - '1', file - 'a'};
}

std::string SquareName(BoardPosition square) {
  // ParseSquare rejects this placeholder, so a square off the board cannot come back as a real
  // one.
  if (square.x < 0 || square.x > 7 || square.y < 0 || square.y > 7) return "??";
  return {static_cast<char>('a' + square.y), static_cast<char>('1' + square.x)};
}

std::optional<CoordinateMove> ParseCoordinateMove(std::string_view move) {
  if (move.size() != 4 && move.size() != 5) return std::nullopt;
  auto from = ParseSquare(move.substr(0, 2));
  auto to = ParseSquare(move.substr(2, 2));
  if (!from || !to) return std::nullopt;
  CoordinateMove result{*from, *to, PieceTypes::None};
  if (move.size() == 5) {
    switch (move[4]) {
      case 'n': result.Promotion = PieceTypes::Knight; break;
      case 'b': result.Promotion = PieceTypes::Bishop; break;
      case 'r': result.Promotion = PieceTypes::Rook; break;
      case 'q': result.Promotion = PieceTypes::Queen; break;
      // An unknown letter rejects the whole move; "e7e8Q" fails too, since the letters are lower
      // case.
      default: return std::nullopt;
    }
  }
  return result;
}

std::string ToCoordinate(const CoordinateMove& move) {
  std::string text = SquareName(move.From) + SquareName(move.To);
  switch (move.Promotion) {
    case PieceTypes::Knight: text += 'n'; break;
    case PieceTypes::Bishop: text += 'b'; break;
    case PieceTypes::Rook: text += 'r'; break;
    case PieceTypes::Queen: text += 'q'; break;
    default: break;
  }
  return text;
}

std::vector<CoordinateMove> LegalMovesOf(const BoardModel& board, PlayerColors side) {
  std::vector<CoordinateMove> moves;
  // A snapshot of the squares to ask about: the loop must not depend on the list staying as
  // it is, and copying values keeps the pieces' shared counts out of this hot loop.
  struct Mover {
    BoardPosition from;
    bool isPawn;
  };
  std::vector<Mover> movers;
  movers.reserve(board.Pieces().size());
  for (const PieceModelPtr& piece : board.Pieces())
    if (piece->PieceColor() == side) movers.push_back({piece->PiecePosition(), piece->PieceType() == PieceTypes::Pawn});
  for (const Mover& m : movers) {
    for (BoardPosition to : board.GetMoveableFields(m.from)) {
      // A pawn that can both push and capture once onto the far rank adds eight moves, four per
      // target.
      if (m.isPawn && to.x == PawnModel::FarRank(side)) {
        for (PieceTypes kind : {PieceTypes::Knight, PieceTypes::Bishop, PieceTypes::Rook, PieceTypes::Queen})
          moves.push_back({m.from, to, kind});
      } else {
        moves.push_back({m.from, to, PieceTypes::None});
      }
    }
  }
  return moves;
}

void PlayMove(BoardModel& board, const CoordinateMove& move) {
  // The move comes first because PromotePawn looks for the pawn on the target square. Subscribers
  // to PieceWasMoved therefore still see a pawn there.
  board.MovePiece(move.From, move.To);
  if (move.Promotion != PieceTypes::None) board.PromotePawn(move.To, move.Promotion);
}

}  // namespace rb
