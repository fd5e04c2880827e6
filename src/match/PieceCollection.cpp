/*
 * Rebuilds the lookup from piece kind to character template out of the six template fields,
 * leaving out kinds whose template is unset.
 */
#include "match/PieceCollection.h"

namespace rb {

void PieceCollection::InitCharacters() {
  Characters.clear();
  auto add = [this](PieceTypes kind, const Template& t) {
    if (t) Characters.emplace(kind, t);
  };
  add(PieceTypes::Pawn, PawnPrefab);
  add(PieceTypes::Rook, RookPrefab);
  add(PieceTypes::Knight, KnightPrefab);
  add(PieceTypes::Bishop, BishopPrefab);
  add(PieceTypes::Queen, QueenPrefab);
  add(PieceTypes::King, KingPrefab);
}

}  // namespace rb
