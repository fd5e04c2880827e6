/*
 * Turns coordinate moves into SAN by replaying them on a board, and wraps a whole game in PGN tags
 * and movetext. SanReplay holds the board and the side to move; each Play call builds its text
 * from the position before the move, then changes both. WritePgn feeds one replay with the game's
 * moves, which must therefore stand in playing order from the start position.
 */
#include "positions/GameRecord.h"

#include <fmt/format.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/StartpositionCollection.h"
#include "rules/BoardHelper.h"
#include "rules/PawnModel.h"

namespace rb {
namespace {

// Pawns give 0 rather than a letter, so Play writes them in a branch of their own.
char PieceLetter(PieceTypes kind) {
  switch (kind) {
    case PieceTypes::Knight: return 'N';
    case PieceTypes::Bishop: return 'B';
    case PieceTypes::Rook: return 'R';
    case PieceTypes::Queen: return 'Q';
    case PieceTypes::King: return 'K';
    default: return 0;
  }
}

// The helper stores its verdict, so IsKingChecked has to run before KingIsInCheck is asked.
bool InCheck(const BoardModel& board, PlayerColors side) {
  BoardHelper helper;
  helper.IsKingChecked(board, side);
  return helper.KingIsInCheck();
}

// The first four fields, which say what the position is.
std::string PositionFields(const std::string& fen) {
  // Reading with >> skips runs of white space, so FENs that differ only in spacing or counters
  // compare equal.
  std::istringstream in(fen);
  std::string out, field;
  for (int i = 0; i < 4 && (in >> field); ++i) out += (i ? " " : "") + field;
  return out;
}

// The sixth field, but at least 1. A missing field gives 1, and so does text or a number too large
// for int, on which stoi throws.
int FullmoveNumber(const std::string& fen) {
  std::istringstream in(fen);
  std::string field;
  for (int i = 0; i < 6 && (in >> field); ++i)
    if (i == 5) {
      try {
        return std::max(1, std::stoi(field));
      } catch (...) {
        return 1;
      }
    }
  return 1;
}

}  // namespace

SanReplay::SanReplay(const std::string& fen) {
  std::string start = fen.empty() ? kNormalStartFen : fen;
  auto pieces = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(start);
  if (!pieces) throw std::invalid_argument("the FEN gives no position");
  board_ = std::make_unique<BoardModel>(8, 8, pieces->GetStartPositionsAsPieceModels());
  side_ = FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(start);
}

std::string SanReplay::Play(const CoordinateMove& requested) {
  BoardModel& board = *board_;
  CoordinateMove move = requested;
  // Contains is asked first, so a start square off the board ends in the exception below and not
  // in a tile lookup.
  const PieceModelPtr& mover = board.Contains(move.From) ? board.Tile(move.From).Piece() : nullptr;
  if (!mover || mover->PieceColor() != side_)
    throw std::invalid_argument(fmt::format("{} is not a move of the side to move", ToCoordinate(move)));
  PieceTypes kind = mover->PieceType();
  // Filled in before the search of the legal list, so the completed move is the one looked up,
  // written and played.
  if (kind == PieceTypes::Pawn && move.To.x == PawnModel::FarRank(side_) && move.Promotion == PieceTypes::None)
    move.Promotion = PieceTypes::Queen;
  std::vector<CoordinateMove> legal = LegalMovesOf(board, side_);
  if (std::find(legal.begin(), legal.end(), move) == legal.end())
    throw std::invalid_argument(fmt::format("{} is not legal here", ToCoordinate(move)));

  const PieceModelPtr& target = board.Tile(move.To).Piece();
  // An empty square may hold no piece or one of kind None; neither is a capture.
  bool capture = (target && target->PieceType() != PieceTypes::None) ||
                 (kind == PieceTypes::Pawn && move.From.y != move.To.y);  // en passant: the square is empty
  std::string san;
  // Only castling takes a king two files: from e1 (y = 4), g1 is y = 6 and gives "O-O", c1 is y =
  // 2 and gives "O-O-O".
  if (kind == PieceTypes::King && std::abs(move.To.y - move.From.y) == 2) {
    san = move.To.y > move.From.y ? "O-O" : "O-O-O";
  } else if (kind == PieceTypes::Pawn) {
    if (capture) san += static_cast<char>('a' + move.From.y), san += 'x';
    san += SquareName(move.To);
    if (move.Promotion != PieceTypes::None) san += '=', san += PieceLetter(move.Promotion);
  } else {
    san += PieceLetter(kind);
    // Another piece of the same kind that could go there too: name the file, else the rank, else both.
    bool rival = false, sameFile = false, sameRank = false;
    for (const CoordinateMove& other : legal) {
      // Only moves of other pieces to the same square matter. The list is already legal, so a
      // pinned piece that cannot go there causes no extra letter.
      if (other.To != move.To || other.From == move.From) continue;
      const PieceModelPtr& p = board.Tile(other.From).Piece();
      if (!p || p->PieceType() != kind) continue;
      rival = true;
      sameFile = sameFile || other.From.y == move.From.y;
      sameRank = sameRank || other.From.x == move.From.x;
    }
    if (rival) {
      // Rooks on a1 and a5 that can both reach a3 share the file but not the rank, so the first
      // one's move is "R1a3".
      if (!sameFile) san += static_cast<char>('a' + move.From.y);
      else if (!sameRank) san += static_cast<char>('1' + move.From.x);
      else san += SquareName(move.From);
    }
    if (capture) san += 'x';
    san += SquareName(move.To);
  }

  // The text above needs the board before the move, the check mark needs it after. In check
  // without a legal reply is "#"; stalemate gets no mark.
  PlayMove(board, move);
  side_ = Opponent(side_);
  if (InCheck(board, side_)) san += LegalMovesOf(board, side_).empty() ? '#' : '+';
  return san;
}

std::string PgnEscape(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\' || c == '"') out += '\\';
    // A tag has to stay on one line, so line breaks become spaces.
    if (c == '\n' || c == '\r') c = ' ';
    out += c;
  }
  return out;
}

std::string WritePgn(const PgnGame& game) {
  auto tag = [](const char* name, const std::string& value, const char* unknown = "?") {
    return fmt::format("[{} \"{}\"]\n", name, value.empty() ? std::string(unknown) : PgnEscape(value));
  };
  std::string out;
  out += tag("Event", game.event);
  out += tag("Site", game.site);
  out += tag("Date", game.date, "????.??.??");
  out += tag("Round", game.round);
  out += tag("White", game.white);
  out += tag("Black", game.black);
  out += tag("Result", game.result, "*");
  std::string fen = game.startFen.empty() ? kNormalStartFen : game.startFen;
  // The counters are left out of this comparison: the normal start with move number 5 gets no FEN
  // tag, though its numbering still begins at 5.
  bool setUp = PositionFields(fen) != PositionFields(kNormalStartFen);
  if (setUp) {
    out += tag("SetUp", "1");
    out += tag("FEN", fen);
  }
  if (!game.termination.empty()) out += tag("Termination", game.termination);
  out += '\n';

  // Movetext: numbered moves, lines of at most 80 characters, the result at the end.
  SanReplay replay(fen);
  int number = FullmoveNumber(fen);
  std::vector<std::string> tokens;
  bool first = true;
  for (const CoordinateMove& move : game.moves) {
    bool white = replay.SideToMove() == PlayerColors::WhitePlayer;
    // Black's move carries a number only when it opens the game: "1... e5 2. Nf3".
    if (white) tokens.push_back(fmt::format("{}.", number));
    else if (first) tokens.push_back(fmt::format("{}...", number));
    tokens.push_back(replay.Play(move));
    if (!white) ++number;
    first = false;
  }
  tokens.push_back(game.result.empty() ? "*" : game.result);
  std::string line;
  for (const std::string& token : tokens) {
    // The 1 is the joining space: 77 characters plus a token of 2 make exactly 80 and fit, 78
    // start a new line. Tokens are not split, but a move number can end one line with its move on
    // the next.
    if (!line.empty() && line.size() + 1 + token.size() > 80) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + token;
  }
  out += line + "\n\n";
  return out;
}

}  // namespace rb
