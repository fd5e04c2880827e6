// The overworld scene's own content (data/content/overworld/scene.json, kind
// "OverworldScene"): which world collection and music it shows, the village that marks a map
// in each biome, and the figures that wander each biome's landscape.
//
//   {"Name": "Overworld", "Collection": "Overworld/Worlds/Overworld", "Music": "Overworld/Music/Overworld",
//    "Villages": {"Grassland": "core/images/terrain/village/human-tile.png"},
//    "Figures": {"Grassland": [{"Frames": "core/images/units/human-peasants/peasant-idle-{1..7}.png",
//                               "Speed": 0.9, "Pause": [2, 6], "Area": [[-18, -9], [18, -3]]}]}}
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/app/Resources.h"
#include "platform/core/Math.h"

namespace rb {

struct WanderingFigureContent {
  std::string Frames;     // art pattern of its idle frames
  float Speed = 1;        // scene units a second along each axis
  float PauseMin = 1, PauseMax = 3;
  Vec2 AreaMin, AreaMax;  // the box its posts span
};

class OverworldSceneContent : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "OverworldScene";

  std::string Collection;
  std::string Music;
  std::map<std::string, std::string> Villages;  // by biome
  std::map<std::string, std::vector<WanderingFigureContent>> Figures;  // by biome

  static std::unique_ptr<OverworldSceneContent> FromJson(const nlohmann::json& entry, const AssetSource& source);
};

}  // namespace rb
