// What the engine tests compare the native library's game with: the board model's placement as
// the first field of a FEN, and how many moves a space-separated move list holds.
#pragma once

#include <string>

#include "rules/BoardModel.h"

namespace rb::testing {

inline std::string FenPlacement(const BoardModel& model) {
  std::string out;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      PieceModelPtr p = model.Tile({rank, file}).Piece();
      int kind = p ? static_cast<int>(p->PieceType()) : 0;
      if (kind < 1 || kind > 6) {  // an empty square or an en passant marker
        ++empty;
        continue;
      }
      char c = " pnbrqk"[kind];
      if (p->PieceColor() == PlayerColors::WhitePlayer) c = static_cast<char>(c - 'a' + 'A');
      if (empty) out += std::to_string(empty);
      empty = 0;
      out += c;
    }
    if (empty) out += std::to_string(empty);
    if (rank) out += '/';
  }
  return out;
}

inline int WordCount(const std::string& text) {
  int n = 0;
  bool in = false;
  for (char c : text) {
    if (c != ' ' && !in) ++n;
    in = c != ' ';
  }
  return n;
}

}  // namespace rb::testing
