// The characters of one side: a team name and one character template per piece kind.
//
// Teams are content: data/content/teams/<Name>.json, one team per file, loaded as data assets
// ("PieceCollection" content, read by characters/TeamContent.cpp):
//   PieceCollection* humans = Resources::Load<PieceCollection>("Teams/HumanKingdom");
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Resources.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "rules/ChessTypes.h"

namespace rb {

class AudioClip;

class PieceCollection : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "PieceCollection";

  std::string TeamName;
  Template PawnPrefab, RookPrefab, KnightPrefab, BishopPrefab, QueenPrefab, KingPrefab;

  // The lookup the board creates characters from; only kinds with a template are in it.
  std::map<PieceTypes, Template> Characters;

  // For menus and name plates: the team's icon (an art name), the materials its characters
  // wear for player 1 and player 2, and a standing picture of each kind.
  std::string Icon;
  MaterialPtr LightMaterial, DarkMaterial;
  std::map<PieceTypes, std::shared_ptr<Sprite>> Portraits;
  // Every sound its characters play, once each: a scene can prepare them before a match.
  std::vector<std::shared_ptr<AudioClip>> Sounds;

  // Rebuilds Characters from the templates.
  void InitCharacters();

  void SetName(std::string name) { SetAssetName(std::move(name)); }

  // Reads a team of a content file (characters/TeamContent.cpp); throws ContentError naming the file,
  // the entry and the part that is wrong.
  static std::unique_ptr<PieceCollection> FromJson(const nlohmann::json& entry, const AssetSource& source);
};

}  // namespace rb
