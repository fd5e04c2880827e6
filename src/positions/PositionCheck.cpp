/*
 * Decides whether a FEN can be played from, and returns the first reason against it in words, or
 * nothing when it can. The tests run from text to rules, and later ones rely on earlier ones:
 * length, field count and side first, then a strict reading of the placement, then pawns and
 * kings. Only after that is a board built, to look for a wrongly checked king and for a legal
 * move. The contents of the castling, en passant and counter fields are not examined.
 */
#include "positions/PositionCheck.h"

#include <fmt/format.h>

#include <array>
#include <vector>

#include "rules/BoardHelper.h"
#include "rules/BoardModel.h"
#include "rules/KingModel.h"
#include "rules/PieceModelRepository.h"

namespace rb {
namespace {

constexpr std::size_t kMaxFenLength = 256;  // a full FEN is under 100 characters

// x is the rank and y the file, both from 0: {3, 4} is "e4".
std::string Square(BoardPosition p) {
  return fmt::format("{}{}", static_cast<char>('a' + p.y), p.x + 1);
}

std::optional<PieceTypes> KindOf(char lower) {
  switch (lower) {
    case 'p': return PieceTypes::Pawn;
    case 'n': return PieceTypes::Knight;
    case 'b': return PieceTypes::Bishop;
    case 'r': return PieceTypes::Rook;
    case 'q': return PieceTypes::Queen;
    case 'k': return PieceTypes::King;
    default: return std::nullopt;
  }
}

// Prepares input text for quoting in a message: control characters become "?" and anything after
// 40 characters is cut, so a message stays short and on one line.
std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 40)) {
    auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (text.size() > 40) out += "...";
  return out;
}

struct Placed {
  PieceTypes kind;
  BoardPosition square;
  PlayerColors color;
};

// Reads the placement strictly; a reason when it is no board of eight ranks of eight squares.
std::optional<std::string> ReadPlacement(std::string_view placement, std::vector<Placed>& out) {
  std::vector<std::string_view> ranks;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = placement.find('/', start);
    // The last rank has no slash after it and takes the rest. A trailing slash therefore adds an
    // empty rank, which the count below refuses.
    ranks.push_back(placement.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (ranks.size() != 8)
    return fmt::format("the placement \"{}\" has {} ranks; a board has 8, separated by \"/\"", Shown(placement),
                       ranks.size());
  for (std::size_t row = 0; row < 8; ++row) {
    // The text starts at the eighth rank, so row 0 is rank 8.
    const int rank = 8 - static_cast<int>(row);
    int file = 0;
    bool lastWasDigit = false;
    for (char c : ranks[row]) {
      if (c >= '1' && c <= '8') {
        // "44" is refused although it adds up to eight squares: FEN writes a run of empty squares
        // as one digit.
        if (lastWasDigit) return fmt::format("rank {} (\"{}\") has two digits in a row", rank, Shown(ranks[row]));
        file += c - '0';
        lastWasDigit = true;
      } else {
        // ASCII capitals differ from small letters only in bit 0x20, so setting it turns 'P' into
        // 'p'.
        auto kind = KindOf(static_cast<char>(c | 0x20));
        if (!kind || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
          return fmt::format("rank {} (\"{}\") holds \"{}\", which is no piece letter (KQRBNP for White, kqrbnp for Black, "
                             "1-8 for empty squares)",
                             rank, Shown(ranks[row]), Shown(std::string_view(&c, 1)));
        // A ninth piece is counted but not stored, so no square off the board gets into the list.
        if (file < 8)
          out.push_back({*kind, BoardPosition{rank - 1, file},
                         (c >= 'a') ? PlayerColors::BlackPlayer : PlayerColors::WhitePlayer});
        file += 1;
        lastWasDigit = false;
      }
      // Nine or more is already wrong, so the rest of the rank is not read and the message says
      // "more than 8".
      if (file > 8) break;
    }
    // Also catches short and empty ranks: "7" has 7 squares, "" has 0.
    if (file != 8)
      return fmt::format("rank {} (\"{}\") has {} squares; a rank has 8", rank, Shown(ranks[row]),
                         file > 8 ? std::string("more than 8") : std::to_string(file));
  }
  return std::nullopt;
}

const char* SideName(PlayerColors c) { return c == PlayerColors::WhitePlayer ? "White" : "Black"; }

}  // namespace

std::optional<std::string> CheckPosition(std::string_view fen) {
  if (fen.size() > kMaxFenLength)
    return fmt::format("the position is {} characters long; a FEN has at most {}", fen.size(), kMaxFenLength);
  // Catches empty text as well as text of nothing but spaces.
  if (fen.find_first_not_of(' ') == std::string_view::npos) return std::string("the position is empty");
  // Words after the six fields are no part of it: most likely a second position typed after the
  // first, which would otherwise be played unseen.
  std::size_t fields = 0;
  // A field begins at a non-space that follows a space or opens the text, so a run of spaces does
  // not add to the count.
  for (std::size_t i = 0; i < fen.size(); ++i)
    if (fen[i] != ' ' && (i == 0 || fen[i - 1] == ' ')) ++fields;
  if (fields > 6) return fmt::format("the position has {} fields; a FEN has at most 6", fields);
  // The fields exactly as the FEN reader splits them: at single spaces.
  std::string_view placement = fen.substr(0, fen.find(' '));
  std::string_view rest = placement.size() < fen.size() ? fen.substr(placement.size() + 1) : std::string_view();
  std::string_view side = rest.substr(0, rest.find(' '));
  // A missing or empty side field is accepted and means White, as in the FEN reader.
  if (!side.empty() && side != "w" && side != "b")
    return fmt::format("the side to move is \"{}\"; it must be w (White) or b (Black)", Shown(side));
  const PlayerColors toMove = side == "b" ? PlayerColors::BlackPlayer : PlayerColors::WhitePlayer;
  const PlayerColors waiting = Opponent(toMove);

  std::vector<Placed> placed;
  if (auto reason = ReadPlacement(placement, placed)) return reason;

  // Index 0 counts White's kings, index 1 Black's.
  std::array<int, 2> kings{0, 0};
  for (const Placed& p : placed) {
    if (p.kind == PieceTypes::King) ++kings[p.color == PlayerColors::WhitePlayer ? 0 : 1];
    if (p.kind == PieceTypes::Pawn && (p.square.x == 0 || p.square.x == 7))
      return fmt::format("a pawn stands on {}; pawns cannot stand on the first or last rank", Square(p.square));
  }
  for (PlayerColors c : {PlayerColors::WhitePlayer, PlayerColors::BlackPlayer}) {
    int n = kings[c == PlayerColors::WhitePlayer ? 0 : 1];
    // The check tests below need one king for each side, and the king found there is used without
    // a null test.
    if (n != 1)
      return n == 0 ? fmt::format("{} has no king; each side needs exactly one", SideName(c))
                    : fmt::format("{} has {} kings; each side needs exactly one", SideName(c), n);
  }

  std::vector<PieceModelPtr> models;
  for (const Placed& p : placed) {
    PieceModelPtr m = PieceModelRepository::GetPieceModelForType(p.kind);
    m->SetPiecePosition(p.square);
    m->SetPieceColor(p.color);
    models.push_back(std::move(m));
  }
  BoardModel board(8, 8, models);
  BoardHelper helper;
  // The side that is not to move may not stand in check, since its king could be taken at once.
  helper.IsKingChecked(board, waiting);
  if (helper.KingIsInCheck()) {
    auto king = BoardHelper::GetKing(board, waiting);
    return fmt::format("{} is not to move but its king on {} is in check: {} could take it", SideName(waiting),
                       Square(king->PiecePosition()), SideName(toMove));
  }
  // One piece with a square to go to is enough, so the search stops at the first.
  for (const PieceModelPtr& piece : board.Pieces())
    if (piece->PieceColor() == toMove && !board.GetMoveableFields(piece->PiecePosition()).empty()) return std::nullopt;
  // Reached only when the side to move has no move at all; check then tells checkmate from
  // stalemate.
  BoardHelper mover;
  mover.IsKingChecked(board, toMove);
  return mover.KingIsInCheck()
             ? fmt::format("{} is to move but is already checkmated; there is nothing to play", SideName(toMove))
             : fmt::format("{} is to move but has no legal move (stalemate); there is nothing to play", SideName(toMove));
}

}  // namespace rb
