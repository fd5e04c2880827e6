/*
 * Builds biomes from content with strict checks on their fields, and puts off loading the music
 * until GetMusic is called.
 */
#include "overworld/Biom.h"

#include <fmt/format.h>

#include <set>

#include "platform/audio/SoundLibrary.h"

namespace rb {

std::shared_ptr<AudioClip> Biom::GetMusic() {
  if (!musicLoaded_ && !BackgroundMusic && !MusicPath.empty())
    BackgroundMusic = SoundLibrary::Get().Load(MusicPath, AudioClip::LoadMode::Stream);
  // Set even when nothing was loaded, so a missing track is tried once and not on every call.
  musicLoaded_ = true;
  return BackgroundMusic;
}

std::unique_ptr<Biom> Biom::FromJson(const nlohmann::json& entry, const AssetSource& source) {
  static const std::set<std::string> known = {"Name", "BackgroundMusic", "Landscape"};
  // Runs before the fields are read, so a misspelt "Landscap" is reported under its own name, not
  // as a missing "Landscape".
  for (const auto& [key, value] : entry.items())
    if (!known.contains(key)) source.Error(fmt::format("unknown field \"{}\"", key));
  auto text = [&](const char* field) -> std::string {
    if (!entry.contains(field) || !entry[field].is_string() || entry[field].get<std::string>().empty())
      source.Error(fmt::format("\"{}\" must be a non-empty text", field));
    return entry[field].get<std::string>();
  };
  auto biom = std::make_unique<Biom>(text("Name"));
  biom->MusicPath = text("BackgroundMusic");
  biom->Landscape = text("Landscape");
  return biom;
}

}  // namespace rb
