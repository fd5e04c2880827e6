// Boards for rules tests, set up from a FEN placement.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "positions/FEN2StartpositionCollectionConverter.h"
#include "rules/BoardModel.h"
#include "rules/CoordinateNotation.h"

namespace rb::testing {

inline std::unique_ptr<BoardModel> BoardFromFen(const std::string& fen) {
  auto collection = FEN2StartpositionCollectionConverter::GetStartpositionCollectionFromFEN(fen);
  return std::make_unique<BoardModel>(8, 8, collection->GetStartPositionsAsPieceModels());
}

inline BoardPosition Sq(const char* name) { return *ParseSquare(name); }

inline std::vector<BoardPosition> Squares(std::initializer_list<const char*> names) {
  std::vector<BoardPosition> out;
  for (const char* n : names) out.push_back(Sq(n));
  return out;
}

inline std::vector<BoardPosition> Sorted(std::vector<BoardPosition> v) {
  std::sort(v.begin(), v.end(), [](BoardPosition a, BoardPosition b) { return a.SquareNumber() < b.SquareNumber(); });
  return v;
}

// Plays a move given in coordinate notation, without any check.
inline void Play(BoardModel& board, const char* move) { PlayMove(board, *ParseCoordinateMove(move)); }

}  // namespace rb::testing
