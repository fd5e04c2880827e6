/*
 * Converts squares, moves and start positions between text and the library's numbers, keeping
 * nothing between calls. SquareName and ParseSquare define one numbering, on which MoveText and
 * EncodeMove build. CleanFen works in stages: it splits the text, fills a board, counts the
 * pieces, uses Attacked to test for check and then writes a new FEN. The first stage that fails
 * ends it with a reason, and later stages rely on what earlier ones established.
 */
#include "sfl/Position.h"

#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace rb::sfl {
namespace {

using Board = std::array<char, 64>;  // FEN letters, 0 for an empty square

int KindOfLetter(char promotion) {
  switch (promotion) {
    case 'n': return 2;
    case 'b': return 3;
    case 'r': return 4;
    case 'q': return 5;
    default: return 0;
  }
}

char LetterOfKind(int kind) {
  switch (kind) {
    case 2: return 'n';
    case 3: return 'b';
    case 4: return 'r';
    case 5: return 'q';
    default: return 0;
  }
}

bool IsWhite(char piece) { return piece >= 'A' && piece <= 'Z'; }

char At(const Board& board, int rank, int file) {
  // A square off the board reads like an empty one, so the pawn, knight and king tests in Attacked
  // need no bounds checks of their own.
  if (rank < 0 || rank > 7 || file < 0 || file > 7) return 0;
  return board[rank * 8 + file];
}

// Whether the side `byWhite` attacks the square (rank, file).
bool Attacked(const Board& board, int rank, int file, bool byWhite) {
  auto own = [&](char lower) { return byWhite ? char(std::toupper(lower)) : lower; };
  // White pawns capture upwards, so those attacking e4 stand on d3 or f3; black ones stand on d5
  // or f5.
  const int pawnFrom = byWhite ? -1 : 1;  // the rank offset an attacking pawn stands at
  if (At(board, rank + pawnFrom, file - 1) == own('p') || At(board, rank + pawnFrom, file + 1) == own('p')) return true;
  static constexpr int kKnight[8][2] = {{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}};
  for (const auto& d : kKnight)
    if (At(board, rank + d[0], file + d[1]) == own('n')) return true;
  for (int dr = -1; dr <= 1; ++dr)
    for (int df = -1; df <= 1; ++df)
      if ((dr || df) && At(board, rank + dr, file + df) == own('k')) return true;
  static constexpr int kRays[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (int i = 0; i < 8; ++i) {
    // The first four rays run along ranks and files, where a rook counts; the others are
    // diagonals, where a bishop does.
    const bool straight = i < 4;
    for (int r = rank + kRays[i][0], f = file + kRays[i][1]; r >= 0 && r < 8 && f >= 0 && f < 8;
         r += kRays[i][0], f += kRays[i][1]) {
      const char piece = board[r * 8 + f];
      if (!piece) continue;
      if (piece == own('q') || piece == own(straight ? 'r' : 'b')) return true;
      // The first piece met closes the ray, so a rook behind a pawn does not attack through it.
      break;
    }
  }
  return false;
}

// The views point into the caller's text and are valid only as long as it is.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

FenResult Refuse(std::string why) { return FenResult{std::nullopt, std::move(why)}; }

}  // namespace

bool IsSquare(int square) { return square >= 0 && square < 64; }

std::string SquareName(int square) {
  if (!IsSquare(square)) return {};
  // 28 becomes "e4": 28 % 8 is 4 for the file, 28 / 8 is 3 for the rank.
  return {char('a' + square % 8), char('1' + square / 8)};
}

std::optional<int> ParseSquare(std::string_view name) {
  if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') return std::nullopt;
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

std::optional<int> EncodeMove(std::string_view uci) {
  if (uci.size() != 4 && uci.size() != 5) return std::nullopt;
  auto from = ParseSquare(uci.substr(0, 2));
  auto to = ParseSquare(uci.substr(2, 2));
  // A move to its own square is refused, so a valid result never has equal squares, which callers
  // use as the sign of no move.
  if (!from || !to || *from == *to) return std::nullopt;
  int kind = 0;
  if (uci.size() == 5) {
    kind = KindOfLetter(uci[4]);
    if (!kind) return std::nullopt;
  }
  // e7e8q has from 52, to 60 and kind 5: 20480 + 3328 + 60 = 23868.
  return (kind << 12) | (*from << 6) | *to;
}

std::string MoveText(int from, int to, int promotionKind) {
  std::string text = SquareName(from) + SquareName(to);
  // A kind outside 2 to 5 has no letter and adds nothing.
  if (char letter = LetterOfKind(promotionKind)) text += letter;
  return text;
}

FenResult CleanFen(std::string_view text) {
  const auto fields = Fields(text);
  if (fields.empty()) return Refuse("the position is empty");

  Board board{};
  // A FEN lists rank 8 first, so the rank index counts down from 7.
  int rank = 7, file = 0;
  for (char c : fields[0]) {
    if (c == '/') {
      // A rank must be exactly full at its slash: "ppp4" reaches only 7 and is refused.
      if (file != 8) return Refuse("rank " + std::to_string(rank + 1) + " does not have eight squares");
      if (--rank < 0) return Refuse("more than eight ranks");
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      // A digit can jump past the edge: 5 after four pieces would make 9.
      if (file > 8) return Refuse("rank " + std::to_string(rank + 1) + " has more than eight squares");
    } else if (std::string_view("pnbrqkPNBRQK").find(c) != std::string_view::npos) {
      if (file > 7) return Refuse("rank " + std::to_string(rank + 1) + " has more than eight squares");
      board[rank * 8 + file++] = c;
    } else {
      return Refuse(std::string("unknown piece letter '") + c + "'");
    }
  }
  // The last rank has no slash after it, so its width is checked here, together with the number of
  // ranks.
  if (rank != 0 || file != 8) return Refuse("the placement does not cover eight full ranks");

  bool whiteToMove = true;
  // A text with the placement alone is accepted with White to move.
  if (fields.size() > 1) {
    if (fields[1] == "b") whiteToMove = false;
    else if (fields[1] != "w") return Refuse("the side to move must be 'w' or 'b'");
  }

  int kings[2] = {0, 0}, pawns[2] = {0, 0}, pieces[2] = {0, 0};
  int kingSquare[2] = {-1, -1};
  for (int sq = 0; sq < 64; ++sq) {
    const char piece = board[sq];
    if (!piece) continue;
    const int side = IsWhite(piece) ? 0 : 1;
    ++pieces[side];
    const char lower = char(std::tolower(piece));
    if (lower == 'k') {
      ++kings[side];
      kingSquare[side] = sq;
    } else if (lower == 'p') {
      ++pawns[side];
      if (sq / 8 == 0 || sq / 8 == 7) return Refuse("a pawn stands on a back rank");
    }
  }
  for (int side = 0; side < 2; ++side) {
    const char* name = side == 0 ? "White" : "Black";
    if (kings[side] != 1) return Refuse(std::string(name) + " must have exactly one king");
    if (pawns[side] > 8 || pieces[side] > 16) return Refuse(std::string(name) + " has too many pieces");
  }
  const int waiting = whiteToMove ? 1 : 0;  // the side that just moved may not be in check
  // Both king squares are set by now, since each side was found to have exactly one king. With
  // White to move the waiting side is Black, and White is the attacker.
  if (Attacked(board, kingSquare[waiting] / 8, kingSquare[waiting] % 8, waiting == 1))
    return Refuse("the side not to move is in check");

  std::string rights;
  // Squares 4, 0 and 7 are e1, a1 and h1; 60, 56 and 63 are e8, a8 and h8. A king on e1 with a
  // rook only on h1 yields just K.
  if (board[4] == 'K' && board[7] == 'R') rights += 'K';
  if (board[4] == 'K' && board[0] == 'R') rights += 'Q';
  if (board[60] == 'k' && board[63] == 'r') rights += 'k';
  if (board[60] == 'k' && board[56] == 'r') rights += 'q';
  if (rights.empty()) rights = "-";

  int fullMove = 1;
  if (fields.size() > 5) {
    int value = 0;
    auto [end, ec] = std::from_chars(fields[5].data(), fields[5].data() + fields[5].size(), value);
    // The number must fill the whole field and lie in range. "12x" or 0 does not refuse the
    // position; the count just stays at 1.
    if (ec == std::errc() && end == fields[5].data() + fields[5].size() && value >= 1 && value < 100000) fullMove = value;
  }

  StartPosition position;
  position.whiteToMove = whiteToMove;
  // Session::Init compares this text with kStandardFen, so the spacing and the fixed fields must
  // match that constant exactly.
  position.fen = std::string(fields[0]) + (whiteToMove ? " w " : " b ") + rights + " - 0 " + std::to_string(fullMove);
  return FenResult{std::move(position), {}};
}

}  // namespace rb::sfl
