// Hands out fresh piece models by kind, for building start positions.
#pragma once

#include <utility>
#include <vector>

#include "rules/PieceModelBase.h"

namespace rb {

class PieceModelRepository {
 public:
  using Prototypes = std::vector<std::pair<PieceTypes, PieceModelPtr>>;
  // One default prototype per kind, in the order King, Rook, Queen, Bishop, Knight, Pawn; built on first use.
  static const Prototypes& GetAllPieceModels();
  // A clone of that kind's prototype (white, on (0, 0), fresh), or none for None.
  static PieceModelPtr GetPieceModelForType(PieceTypes kind);
  static PieceTypes GetPieceModelForType(const PieceModelBase& model) { return model.PieceType(); }

  static void InitPieceModels();
  static void PieceModelNullCheck();

 private:
  static Prototypes& Models();
  static bool& Built();
};

}  // namespace rb
