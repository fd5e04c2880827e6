// A start position: its pieces in FEN reading order (rank 8 first, file a to h), and the
// piece models built from them on first request. The models are templates: a board places
// clones of them, so one collection serves any number of matches.
#pragma once

#include <array>
#include <vector>

#include "positions/StartPos.h"
#include "rules/PieceModelBase.h"

namespace rb {

class StartpositionCollection {
 public:
  StartpositionCollection() = default;
  explicit StartpositionCollection(std::vector<StartPos> startPositions)
      : _startPositionList(std::move(startPositions)) {}

  std::vector<StartPos>& StartPositionList() { return _startPositionList; }
  const std::vector<StartPos>& StartPositionList() const { return _startPositionList; }

  // Built once; later calls return the same list, even if building stopped early at a
  // piece of no kind (that failure is logged, not passed on).
  const std::vector<PieceModelPtr>& GetStartPositionsAsPieceModels();

  // An 8 × 8 grid nothing fills; kept for authored collections.
  std::array<std::array<StartPos, 8>, 8> positionArray{};

 private:
  std::vector<StartPos> _startPositionList;
  std::vector<PieceModelPtr> _pieceModelList;
};

}  // namespace rb
