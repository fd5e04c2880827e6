/*
 * Splits the FEN into fields, overwrites the side and the en passant square, and joins them again
 * with single spaces.
 */
#include "positions/FenTurn.h"

#include <vector>

#include "positions/FEN2StartpositionCollectionConverter.h"
#include "positions/LichessDatabase.h"

namespace rb {

std::string FenWithSideToMove(const std::string& fen, PlayerColors side) {
  if (fen.empty() || FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(fen) == side) return fen;
  std::vector<std::string> fields = LichessDatabase::SplitKeepEmpty(fen, ' ');
  // Placement alone counts as White to move, so only a change to Black gets here.
  if (fields.size() < 2) fields.resize(2);
  fields[1] = side == PlayerColors::BlackPlayer ? "b" : "w";
  if (fields.size() > 3) fields[3] = "-";
  std::string out = fields[0];
  for (std::size_t i = 1; i < fields.size(); ++i) out += " " + fields[i];
  return out;
}

}  // namespace rb
