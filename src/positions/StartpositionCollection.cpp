/*
 * Turns the listed start pieces into positioned, coloured piece models on first request and hands
 * out that same list afterwards.
 */
#include "positions/StartpositionCollection.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "rules/PieceModelRepository.h"

namespace rb {

const std::vector<PieceModelPtr>& StartpositionCollection::GetStartPositionsAsPieceModels() {
  // An empty list counts as not built, so a failure on the first piece is tried again. Later edits
  // to StartPositionList do not reach a filled list.
  if (!_pieceModelList.empty()) return _pieceModelList;
  _pieceModelList.clear();
  LogAndContinue("StartpositionCollection.GetStartPositionsAsPieceModels", [&] {
    for (const StartPos& start : _startPositionList) {
      PieceModelPtr model = PieceModelRepository::GetPieceModelForType(start.PieceType());
      if (!model) {
        throw std::invalid_argument(fmt::format("no piece model for the piece of kind {} on {}",
                                                static_cast<int>(start.PieceType()), start.PositionNumber()));
      }
      model->SetPiecePosition(start.PositionNumber());
      model->SetPieceColor(start.Color());
      _pieceModelList.push_back(std::move(model));
    }
  });
  return _pieceModelList;
}

}  // namespace rb
