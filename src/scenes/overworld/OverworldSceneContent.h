// The overworld scene's own content (data/content/overworld/scene.json, kind
// "OverworldScene"): which world collection and music it shows, the village that marks a map
// in each biome, and the figures that wander each biome's landscape.
//
//   {"Name": "Overworld", "Collection": "Overworld/Worlds/Overworld", "Music": "Overworld/Music/Overworld",
//    "Villages": {"Grassland": "core/images/terrain/village/human-tile.png"},
//    "Figures": {"Grassland": [{"Frames": "core/images/units/human-peasants/peasant-idle-{1..7}.png",
//                               "Speed": 0.9, "Pause": [2, 6], "Area": [[-18, -9], [18, -3]],
//                               "Colours": [[0.58, 0.31, 0.15], [0.88, 0.68, 0.45]]}]},
//    "Travel": {"To": "Frontier", "World": "Green Marches", "After": "01_05_09", "Marker": [18, -7.5],
//               "Pages": ["TravelFrontier1", "TravelFrontier2", "TravelFrontier3"]}}
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Resources.h"
#include "platform/core/Math.h"

namespace rb {

struct WanderingFigureContent {
  std::string Frames;     // art pattern of its idle frames
  float Speed = 1;        // scene units a second along each axis
  float PauseMin = 1, PauseMax = 3;
  Vec2 AreaMin, AreaMax;  // the box its posts span
  // What the art's magenta markers become (main, highlight); art without markers needs none.
  std::optional<std::pair<Color, Color>> Colours;
};

// The way to another world scene: a signpost in one world that opens the change-world dialog
// (pages of localization keys), shown once the named puzzle is solved (or always without one).
struct TravelContent {
  std::string To;      // the scene to travel to
  std::string World;   // the world whose landscape holds the signpost
  std::string After;   // a record identifier of that world, or empty
  Vec2 Marker;         // where the signpost stands
  std::vector<std::string> Pages;
};

class OverworldSceneContent : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "OverworldScene";

  std::string Collection;
  std::string Music;
  // The menu state the scene opens in: its title, or straight on the landscape (a scene travelled to).
  std::string StartsIn = "MainMenuState";
  std::map<std::string, std::string> Villages;  // by biome
  std::map<std::string, std::vector<WanderingFigureContent>> Figures;  // by biome
  std::optional<TravelContent> Travel;

  static std::unique_ptr<OverworldSceneContent> FromJson(const nlohmann::json& entry, const AssetSource& source);
};

}  // namespace rb
