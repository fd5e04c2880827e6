/*
 * Plays a game by alternating two contenders and asking a session for the legal moves and the
 * position before each ply. The end of the game is worked out here from the FEN text, with a small
 * attack test that tells checkmate from stalemate. The referee is never told of a move directly,
 * so it has to be the session of one of the two contenders. A game that breaks off keeps the score
 * of -1 it started with.
 */
#include "Games.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace rb::ladder {
namespace {

std::vector<std::string> Fields(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

// Only kings, or kings and a single knight or bishop.
bool BareKings(const std::string& placement) {
  int minors = 0;
  for (char c : placement) {
    switch (c) {
      case 'n': case 'N': case 'b': case 'B': ++minors; break;
      case 'p': case 'P': case 'r': case 'R': case 'q': case 'Q': return false;
      default: break;
    }
  }
  return minors <= 1;
}

// board[rank][file], rank 0 = White's home rank; '.' for an empty square.
using Grid = std::vector<std::string>;

// FEN lists the top rank first, so filling starts at row 7. In "4k3" the digit moves the file to 4
// and the king lands in grid[7][4].
Grid ReadPlacement(const std::string& placement) {
  Grid grid(8, std::string(8, '.'));
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == '/') --rank, file = 0;
    else if (std::isdigit(static_cast<unsigned char>(c))) file += c - '0';
    else if (rank >= 0 && file < 8) grid[rank][file++] = c;
  }
  return grid;
}

// Off the board gives '\0', which matches no piece and also ends the slider walk in Attacked.
char At(const Grid& g, int rank, int file) { return rank < 0 || rank > 7 || file < 0 || file > 7 ? '\0' : g[rank][file]; }

bool Attacked(const Grid& g, int rank, int file, bool byWhite) {
  auto is = [&](int r, int f, char white) { return At(g, r, f) == (byWhite ? white : std::tolower(white)); };
  // Looks from the target back to the pawn: a white pawn attacks upwards, so it stands one rank
  // below.
  const int pawnRank = byWhite ? rank - 1 : rank + 1;
  if (is(pawnRank, file - 1, 'P') || is(pawnRank, file + 1, 'P')) return true;
  for (auto [dr, df] : {std::pair{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}})
    if (is(rank + dr, file + df, 'N')) return true;
  for (int dr = -1; dr <= 1; ++dr)
    for (int df = -1; df <= 1; ++df) {
      if (!dr && !df) continue;
      if (is(rank + dr, file + df, 'K')) return true;
      const char slider = dr && df ? 'B' : 'R';
      for (int r = rank + dr, f = file + df; At(g, r, f); r += dr, f += df) {
        // The first piece met on a line either attacks or blocks whatever is behind it.
        if (At(g, r, f) == '.') continue;
        if (is(r, f, slider) || is(r, f, 'Q')) return true;
        break;
      }
    }
  return false;
}

}  // namespace

bool SideToMoveInCheck(const std::string& fen) {
  const auto f = Fields(fen);
  if (f.size() < 2) return false;
  const Grid g = ReadPlacement(f[0]);
  const bool white = f[1] == "w";
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (g[r][c] == (white ? 'K' : 'k')) return Attacked(g, r, c, !white);
  return false;
}

Outcome PlayGame(Contender& white, Contender& black, sfl::Session& referee, const std::vector<std::string>& opening,
                 const GameRules& rules) {
  Contender* sides[2] = {&white, &black};
  for (const auto& m : opening)
    for (auto* s : sides) s->Play(m);
  Outcome out;
  std::map<std::string, int> seen;
  // Parity gives the mover, so the opening must start with White's move. After two opening plies,
  // ply 2 is White's again.
  for (int ply = static_cast<int>(opening.size());; ++ply) {
    out.plies = ply;
    const int mover = ply % 2;
    const auto legal = referee.LegalMoves();
    const auto fen = referee.CurrentFen();
    if (!legal || !fen) return out.reason = "engine failure", out;
    // Tested before the draw rules, so a mate delivered on the last allowed ply still counts as a
    // win.
    if (legal->empty()) {
      const bool mate = SideToMoveInCheck(*fen);
      out.whiteScore = !mate && !rules.stalemateLoses ? 0.5 : mover == 0 ? 0.0 : 1.0;
      out.reason = mate ? "checkmate" : "stalemate";
      return out;
    }
    if (ply >= rules.maxPlies) return out.whiteScore = 0.5, out.reason = "ply limit", out;
    const auto f = Fields(*fen);
    if (f.size() < 6) return out.reason = "engine failure", out;
    // The key is placement, side, castling and en passant. The two counters are left out, as they
    // would make each position unique.
    if (++seen[f[0] + ' ' + f[1] + ' ' + f[2] + ' ' + f[3]] >= 3) return out.whiteScore = 0.5, out.reason = "repetition", out;
    // The fifth field counts plies since a capture or pawn move; 100 plies are fifty moves by each
    // side.
    if (std::stoi(f[4]) >= 100) return out.whiteScore = 0.5, out.reason = "fifty moves", out;
    if (BareKings(f[0])) return out.whiteScore = 0.5, out.reason = "bare kings", out;

    const std::string move = sides[mover]->Choose();
    // An empty answer from Choose is not in the list either, so engine failures end here too.
    if (std::find(legal->begin(), legal->end(), move) == legal->end()) return out.reason = "engine failure", out;
    for (auto* s : sides) s->Play(move);
  }
}

std::vector<std::string> RandomOpening(int plies, std::mt19937_64& random, const std::string& engine) {
  sfl::Session s;
  s.SetEnginePath(engine);
  s.Init(20, 1, nullptr);
  std::vector<std::string> moves;
  for (int i = 0; i < plies; ++i) {
    auto legal = s.LegalMoves();
    // A game that is over early gives a shorter opening.
    if (!legal || legal->empty()) break;
    // Draws from the caller's generator, so successive calls go on along one random sequence.
    const auto& m = (*legal)[std::uniform_int_distribution<size_t>(0, legal->size() - 1)(random)];
    moves.push_back(m);
    const int from = *sfl::ParseSquare(m.substr(0, 2)), to = *sfl::ParseSquare(m.substr(2, 2));
    s.ReportMove(from, to);
  }
  return moves;
}

}  // namespace rb::ladder
