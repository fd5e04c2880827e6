// Records of played games in the notation chess players read: each move in standard
// algebraic notation (SAN: "Nbd2", "exd6", "e8=Q+", "O-O-O#"), a whole game in PGN.
//
//   SanReplay replay(startFen);                  // "" for the normal start
//   std::string san = replay.Play(move);         // the move's SAN, then the move is played
//   std::string pgn = WritePgn(game);            // tags, movetext, result
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/BoardModel.h"
#include "rules/ChessTypes.h"
#include "rules/CoordinateNotation.h"

namespace rb {

inline constexpr const char* kNormalStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A game replayed on the rules model, from its start position, one move at a time.
class SanReplay {
 public:
  // Throws std::invalid_argument for a FEN that gives no position.
  explicit SanReplay(const std::string& fen);

  // The SAN of a legal move of the side to move (with "+" or "#" after it), then plays it.
  // A pawn reaching the last rank without a promotion kind becomes a queen. Throws
  // std::invalid_argument for a move that is not legal here (nothing is played).
  std::string Play(const CoordinateMove& move);

  PlayerColors SideToMove() const { return side_; }
  const BoardModel& Board() const { return *board_; }

 private:
  std::unique_ptr<BoardModel> board_;
  PlayerColors side_;
};

struct PgnGame {
  // The seven tag roster; empty ones are written as "?" ("????.??.??" for the date).
  std::string event, site, date, round, white, black;
  std::string result = "*";  // "1-0", "0-1", "1/2-1/2" or "*" (unfinished)
  std::string termination;   // how it ended, in words; not written when empty
  std::string startFen;      // empty or the normal start: no SetUp/FEN tags
  std::vector<CoordinateMove> moves;
};

// The whole game as PGN text, ending in an empty line. Throws std::invalid_argument when a
// move is not legal where it stands.
std::string WritePgn(const PgnGame& game);

// A PGN tag value with backslashes and quotes escaped.
std::string PgnEscape(const std::string& value);

}  // namespace rb
