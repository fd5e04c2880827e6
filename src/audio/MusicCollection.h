// MusicCollection: the tracks the music player can be asked for by name, and the track used
// when a name is not found. A data asset ("MusicCollection" content):
//
//   { "kind": "MusicCollection", "assets": [
//     { "Name": "Menus", "Songs": ["core/music/knolls.ogg"], "DefaultBackgroundMusic": "core/music/main_menu.ogg" } ] }
//
// A track's name is its file name without the extension ("knolls"). Paths are sound paths of
// the Wesnoth data (see SoundLibrary); a missing file is logged once and left out.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Resources.h"
#include "platform/audio/AudioClip.h"

namespace rb {

class MusicCollection : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "MusicCollection";

  MusicCollection() = default;
  explicit MusicCollection(std::string name) { SetAssetName(std::move(name)); }

  std::vector<std::shared_ptr<AudioClip>> Songs;
  std::shared_ptr<AudioClip> DefaultBackgroundMusic;

  // The first song whose name equals `songName` exactly, else the default track.
  std::shared_ptr<AudioClip> FindSongByName(std::string_view songName) const;
  const std::vector<std::shared_ptr<AudioClip>>& GetSongs() const { return Songs; }
  const std::shared_ptr<AudioClip>& GetDefaultMusic() const { return DefaultBackgroundMusic; }

  static std::unique_ptr<MusicCollection> FromJson(const nlohmann::json& entry, const AssetSource& source);
};

}  // namespace rb
