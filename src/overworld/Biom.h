// Biomes: the landscape kind of a world, with its background music and the maps that stand on
// it. Data assets ("Biom" content, data/content/overworld/bioms.json):
//
//   { "kind": "Biom", "assets": [ { "Name": "Grassland", "BackgroundMusic": "core/music/knolls.ogg",
//                                   "Landscape": "core/images/story/landscape-castle.jpg" } ] }
//
// The music is read from the Wesnoth music package the first time it is asked for. The map
// templates are made by the scene that builds the maps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Template.h"

namespace rb {

class Biom : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "Biom";

  Biom() = default;
  explicit Biom(std::string name) { SetAssetName(std::move(name)); }

  std::shared_ptr<AudioClip> BackgroundMusic;
  // Templates of the maps of this biome (each builds an object with a Map).
  std::vector<Template> Maps;
  // The sound path of the music, and the art path of the painted landscape.
  std::string MusicPath;
  std::string Landscape;

  // The music (loaded on first use; none when the biome has no track or the file is missing).
  std::shared_ptr<AudioClip> GetMusic();
  const std::vector<Template>& GetMaps() const { return Maps; }

  static std::unique_ptr<Biom> FromJson(const nlohmann::json& entry, const AssetSource& source);

 private:
  bool musicLoaded_ = false;
};

class BiomCollection {
 public:
  std::vector<Biom*> Bioms;
  const std::vector<Biom*>& GetBioms() const { return Bioms; }
};

}  // namespace rb
