// The content of a world scene (data/content/overworld/): its worlds with their thresholds,
// biomes, teams and maps, and each map's puzzles and match set-up, named by the identifiers of
// the world's puzzle records (data/content/puzzles/, see docs/puzzle-records.md). The format
// and the curve of the shipped worlds are in docs/overworld.md.
//
//   const WorldCollectionContent& worlds = WorldCollectionContent::Load("Overworld/Worlds/Overworld");
//
// Load checks every reference (biome, teams, records, map thresholds) and throws ContentError
// naming the file, the entry, the world and the map.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Resources.h"
#include "platform/core/Math.h"

namespace rb {

class Biom;
class Puzzle;

struct MapContent {
  std::string Identifier;
  std::string Name;
  int PointsToUnlock = 0;
  // Where its flag stands on the landscape (scene units).
  Vec2 Position;
  std::vector<std::string> Puzzles;  // at most nine, in grid order
  std::string Match;                 // the match set-up of the opponent modes
};

struct WorldContent {
  std::string OverworldName;
  int UnlockCount = 0;
  std::string Biom;
  std::string TeamP1, TeamP2;
  std::string Records;  // resource path of the world's puzzle records
  std::vector<MapContent> Maps;

  // Filled by Load: the records and biome named above.
  rb::Biom* BiomAsset = nullptr;
  std::vector<std::vector<Puzzle*>> MapPuzzles;
  std::vector<Puzzle*> MapMatches;

  int PuzzleCount() const;
};

class WorldCollectionContent : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "WorldCollection";
  static constexpr int kMaxPuzzlesPerMap = 9;

  WorldContent Tutorial;
  std::vector<WorldContent> Worlds;

  // The tutorial first, then the worlds in order.
  std::vector<const WorldContent*> All() const;

  // Loads the collection and checks every reference (once per collection).
  static WorldCollectionContent& Load(std::string_view path);

  static std::unique_ptr<WorldCollectionContent> FromJson(const nlohmann::json& entry, const AssetSource& source);

 private:
  void Resolve();
  AssetSource source_;
  bool resolved_ = false;
};

class BiomCollection;
class Template;

// Files every map of every world under its world's biome as a template made by `makeMap` (the
// biomes' lists are cleared first: a screen may be built again), and returns the biomes in the
// worlds' order, each once. For the screens that list all maps (the set-up's map chooser, the
// main menu's background match); the world scene builds its maps itself. `TutorialMaps::LeftOut` files
// only the worlds proper: the tutorial's training room is a lesson, not a battlefield to choose.
enum class TutorialMaps { Included, LeftOut };
BiomCollection FileMapsUnderBiomes(const WorldCollectionContent& worlds,
                                   const std::function<Template(const WorldContent&, const MapContent&)>& makeMap,
                                   TutorialMaps tutorial = TutorialMaps::Included);

}  // namespace rb
