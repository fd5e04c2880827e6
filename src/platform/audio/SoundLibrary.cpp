/*
 * Turns sound paths into shared clips, cached under the path text as given. A missing file is
 * cached as a null pointer, so later requests get null without another search until SetRoot or
 * ClearCache empties the cache. One mutex guards the root and the cache, but is not held while the
 * disk is checked.
 */
#include "platform/audio/SoundLibrary.h"


#include "platform/core/Log.h"

namespace rb {
SoundLibrary& SoundLibrary::Get() {
  static SoundLibrary library;
  return library;
}

std::filesystem::path SoundLibrary::Root() const {
  std::lock_guard guard(lock_);
  if (!root_.empty()) return root_;
  return wesnoth::RootFromEnvironment({"RUNEBOARD_SOUND_DIR", "RUNEBOARD_ART_DIR"});
}

void SoundLibrary::SetRoot(std::filesystem::path root) {
  std::lock_guard guard(lock_);
  root_ = std::move(root);
  // Clips and misses found under the old root would otherwise hide the new root's files.
  clips_.clear();
}

std::filesystem::path SoundLibrary::Resolve(std::string_view soundPath) const {
  return wesnoth::Resolve(Root(), soundPath);
}

std::string SoundLibrary::PackageFor(std::string_view soundPath) { return wesnoth::PackageFor(soundPath); }

std::shared_ptr<AudioClip> SoundLibrary::Load(std::string_view soundPath, AudioClip::LoadMode mode) {
  std::string key(soundPath);
  {
    // Released before Resolve(), which locks the same non-recursive mutex through Root().
    std::lock_guard guard(lock_);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
  }
  std::filesystem::path file = Resolve(soundPath);
  std::shared_ptr<AudioClip> clip;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::string package = PackageFor(soundPath);
    Log::Error("Missing sound {} ({}): install the Debian package {} (apt-get install {}) or set "
               "RUNEBOARD_SOUND_DIR to a Wesnoth 1.16 folder",
               key, file.string(), package, package);
  } else {
    // Read when first played: a scene's many sounds cost nothing while it loads.
    clip = AudioClip::LoadOnFirstUse(file, mode);  // logs a damaged file itself, then
  }
  std::lock_guard guard(lock_);
  // Another thread may have added this key meanwhile; emplace keeps the first entry, so both
  // callers share one clip.
  return clips_.emplace(key, clip).first->second;
}

std::vector<std::shared_ptr<AudioClip>> SoundLibrary::LoadPool(std::string_view pattern) {
  std::vector<std::shared_ptr<AudioClip>> pool;
  for (const std::string& path : ExpandBraces(pattern))
    if (auto clip = Load(path)) pool.push_back(std::move(clip));
  return pool;
}

void SoundLibrary::ClearCache() {
  std::lock_guard guard(lock_);
  clips_.clear();
}

}  // namespace rb
