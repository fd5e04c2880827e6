/*
 * Builds a music collection from a JSON entry and finds its tracks by name. FromJson checks each
 * field before reading it, loads the paths through SoundLibrary as streamed clips and hands the
 * finished collection to the caller, who owns it.
 */
#include "audio/MusicCollection.h"

#include <fmt/format.h>

#include <set>

#include "platform/audio/SoundLibrary.h"

namespace rb {

std::shared_ptr<AudioClip> MusicCollection::FindSongByName(std::string_view songName) const {
  for (const auto& song : Songs)
    if (song && song->Name() == songName) return song;
  // Null when the collection has no default track either, so a caller has to test the result.
  return DefaultBackgroundMusic;
}

std::unique_ptr<MusicCollection> MusicCollection::FromJson(const nlohmann::json& entry, const AssetSource& source) {
  static const std::set<std::string> known = {"Name", "Songs", "DefaultBackgroundMusic"};
  for (const auto& [key, value] : entry.items())
    if (!known.contains(key)) source.Error(fmt::format("unknown field \"{}\"", key));
  // The name is read below without another test, so this relies on source.Error not returning.
  if (!entry.contains("Name") || !entry["Name"].is_string() || entry["Name"].get<std::string>().empty())
    source.Error("\"Name\" must be a non-empty text");
  auto collection = std::make_unique<MusicCollection>(entry["Name"].get<std::string>());
  auto load = [](const std::string& path) { return SoundLibrary::Get().Load(path, AudioClip::LoadMode::Stream); };
  if (entry.contains("Songs")) {
    if (!entry["Songs"].is_array()) source.Error("\"Songs\" must be a list of sound paths");
    for (const auto& song : entry["Songs"]) {
      if (!song.is_string()) source.Error("\"Songs\" must be a list of sound paths");
      // A clip that did not load is dropped, so Songs can be shorter than the list in the entry.
      if (auto clip = load(song.get<std::string>())) collection->Songs.push_back(std::move(clip));
    }
  }
  if (entry.contains("DefaultBackgroundMusic")) {
    if (!entry["DefaultBackgroundMusic"].is_string()) source.Error("\"DefaultBackgroundMusic\" must be a sound path");
    collection->DefaultBackgroundMusic = load(entry["DefaultBackgroundMusic"].get<std::string>());
  }
  return collection;
}

}  // namespace rb
