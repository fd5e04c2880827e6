// The characters of one side: a team name and one character template per piece kind.
#pragma once

#include <map>
#include <string>

#include "platform/app/Resources.h"
#include "platform/core/Template.h"
#include "rules/ChessTypes.h"

namespace rb {

class PieceCollection : public DataAsset {
 public:
  std::string TeamName;
  Template PawnPrefab, RookPrefab, KnightPrefab, BishopPrefab, QueenPrefab, KingPrefab;

  // The lookup the board creates characters from; only kinds with a template are in it.
  std::map<PieceTypes, Template> Characters;

  // Rebuilds Characters from the templates.
  void InitCharacters();

  void SetName(std::string name) { SetAssetName(std::move(name)); }
};

}  // namespace rb
