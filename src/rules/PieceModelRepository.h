// Hands out fresh piece models by kind, for building start positions.
#pragma once

#include <map>

#include "rules/PieceModelBase.h"

namespace rb {

class PieceModelRepository {
 public:
  // One default prototype per kind (King, Rook, Queen, Bishop, Knight, Pawn), built on first use.
  static const std::map<PieceTypes, PieceModelPtr>& GetAllPieceModels();
  // A clone of that kind's prototype (white, on (0, 0), fresh), or none for None.
  static PieceModelPtr GetPieceModelForType(PieceTypes kind);
  static PieceTypes GetPieceModelForType(const PieceModelBase& model) { return model.PieceType(); }

  static void InitPieceModels();
  static void PieceModelNullCheck();

 private:
  static std::map<PieceTypes, PieceModelPtr>& Models();
  static bool& Built();
};

}  // namespace rb
