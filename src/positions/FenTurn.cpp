#include "positions/FenTurn.h"

#include <vector>

#include "positions/FEN2StartpositionCollectionConverter.h"

namespace rb {

std::string FenWithSideToMove(const std::string& fen, PlayerColors side) {
  if (fen.empty() || FEN2StartpositionCollectionConverter::GetStartingPlayerFromFEN(fen) == side) return fen;
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    std::size_t space = fen.find(' ', start);
    fields.push_back(fen.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  if (fields.size() < 2) fields.resize(2);
  fields[1] = side == PlayerColors::BlackPlayer ? "b" : "w";
  if (fields.size() > 3) fields[3] = "-";
  std::string out = fields[0];
  for (std::size_t i = 1; i < fields.size(); ++i) out += " " + fields[i];
  return out;
}

}  // namespace rb
