// SoundLibrary: the game's sounds and music, read at run time from the installed Wesnoth
// files (Debian packages wesnoth-1.16-data and wesnoth-1.16-music), never copied into the
// repository.
//
// Where they are: the folder set by SetRoot(), else RUNEBOARD_SOUND_DIR, else
// RUNEBOARD_ART_DIR (the art comes from the same Wesnoth folder), else
// /usr/share/games/wesnoth/1.16. Paths are relative to its data folder, as the art's are:
// "core/sounds/sword-1.ogg", "core/music/knolls.ogg", and the interface sounds one level up:
// "../sounds/button.wav". Absolute paths are taken as they are.
//
//   auto hit  = SoundLibrary::Get().Load("core/sounds/sword-1.ogg");
//   auto hits = SoundLibrary::Get().LoadPool("core/sounds/human-hit-{1..5}.ogg");
//
// Clips are loaded once and shared, and read from their files when first used. Music (long
// files) is streamed. A missing file logs one
// line naming the file and the package to install, and gives nullptr: the game goes on
// without that sound.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/BraceExpansion.h"
#include "platform/app/WesnothData.h"
#include "platform/audio/AudioClip.h"

namespace rb {

class SoundLibrary {
 public:
  static SoundLibrary& Get();

  static constexpr const char* kDefaultRoot = wesnoth::kDefaultRoot;
  static constexpr const char* kDataPackage = wesnoth::kDataPackage;
  static constexpr const char* kMusicPackage = wesnoth::kMusicPackage;

  std::filesystem::path Root() const;
  void SetRoot(std::filesystem::path root);  // empty: back to the environment / default
  std::filesystem::path Resolve(std::string_view soundPath) const;
  static std::string PackageFor(std::string_view soundPath);

  std::shared_ptr<AudioClip> Load(std::string_view soundPath, AudioClip::LoadMode mode = AudioClip::LoadMode::Auto);
  // Every clip of a pattern such as "core/sounds/orc-hit-{1..4}.ogg" that could be loaded
  // (ExpandBraces; BraceExpansionError beyond its limit).
  std::vector<std::shared_ptr<AudioClip>> LoadPool(std::string_view pattern);

  void ClearCache();

 private:
  SoundLibrary() = default;
  mutable std::mutex lock_;
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;  // nullptr: missing, already reported
};


}  // namespace rb
