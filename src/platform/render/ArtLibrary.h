// ArtLibrary: the game's pictures and fonts, read at run time from the installed Wesnoth
// art (Debian package wesnoth-1.16-data), never copied into the repository.
//
// Where the art is: the folder set by SetRoot(), else the environment variable
// RUNEBOARD_ART_DIR, else /usr/share/games/wesnoth/1.16. Art paths are written relative to
// its data folder: "core/images/units/orcs/grunt.png"; the interface pictures and fonts one
// level up: "../images/buttons/...", "../fonts/Lato-Regular.ttf". Absolute paths (Debian's
// own fonts) are taken as they are.
//
// Names: data/content/art/manifest.json names the art the game uses ("ui.button",
// "A.Pawn.idle"), so code and content refer to names, not file paths:
//   auto button = ArtLibrary::Get().Sprite("ui.button");
//   auto idle   = ArtLibrary::Get().Frames("A.Pawn.idle");
//
// A missing file throws ArtMissingError whose message names the file and the Debian package
// to install.
#pragma once

#include "platform/app/BraceExpansion.h"
#include "platform/app/WesnothData.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace rb {

class ArtMissingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Nine pieces of a framed panel: a background and eight border pieces.
struct PanelFrame {
  std::shared_ptr<Texture> background;
  std::shared_ptr<Texture> top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight;
};

class ArtLibrary {
 public:
  static ArtLibrary& Get();

  static constexpr const char* kDefaultRoot = wesnoth::kDefaultRoot;
  static constexpr const char* kDataPackage = wesnoth::kDataPackage;
  static constexpr const char* kMusicPackage = wesnoth::kMusicPackage;

  std::filesystem::path Root() const;
  void SetRoot(std::filesystem::path root);  // empty: back to the environment / default
  // The file an art path stands for.
  std::filesystem::path Resolve(std::string_view artPath) const;
  // The Debian package that ships an art path.
  static std::string PackageFor(std::string_view artPath);
  // A one-line problem description when the art package is not installed; empty when fine.
  std::string CheckInstalled() const;

  // Loaded once and shared. Throw ArtMissingError.
  std::shared_ptr<Texture> LoadTexture(std::string_view artPath);
  std::shared_ptr<rb::Sprite> LoadSprite(std::string_view artPath, float pixelsPerUnit = 72.0f,
                                         Vec2 pivot = {0.5f, 0.5f});
  // Frames of a pattern such as "core/images/units/orcs/grunt-die-{1..8}.png" (ExpandBraces;
  // BraceExpansionError beyond its limit).
  std::vector<std::shared_ptr<rb::Sprite>> LoadFrames(std::string_view pattern, float pixelsPerUnit = 72.0f);
  std::shared_ptr<Font> LoadFont(std::string_view fontPath, int pixelSize);

  // --- the manifest ---
  // Reads a manifest file (JSON); later files add to and override earlier names.
  // Throws ContentError naming the file and the entry on bad content; a manifest refused
  // half-way changes nothing.
  void LoadManifest(const std::filesystem::path& file);
  // Loads data/content/art/manifest.json once (no-op afterwards).
  void EnsureManifest();
  // Forgets every manifest name (the next EnsureManifest reads the file again).
  void ForgetManifest();
  bool HasName(const std::string& name) const;
  std::shared_ptr<rb::Sprite> Sprite(const std::string& name);
  std::vector<std::shared_ptr<rb::Sprite>> Frames(const std::string& name);
  PanelFrame Panel(const std::string& name);
  // A manifest name ("ui"), or an art path ("../fonts/DejaVuSans.ttf"), read without the manifest.
  std::shared_ptr<Font> FontNamed(const std::string& name, int pixelSize);
  // The art path of a named font (for callers that keep paths).
  std::string FontPath(const std::string& name) const;
  // Every art path the manifest names (for checks).
  std::vector<std::string> ManifestPaths() const;

  // Drops loaded pictures (tests; a root change does it too).
  void ClearCache();

 private:
  ArtLibrary() = default;
  [[noreturn]] void ThrowMissing(std::string_view artPath, const std::filesystem::path& file) const;

  struct SpriteEntry {
    std::string path;
    float pixelsPerUnit = 72;
    Vec2 pivot{0.5f, 0.5f};
    rb::Sprite::Border border;
  };
  struct PanelEntry {
    std::string background;
    std::string borders;  // pattern with "{}" for top, bottom, left, right, topleft, ...
  };
  static SpriteEntry ReadSprite(const nlohmann::json& entry, const std::string& where, float pixelsPerUnit);

  mutable std::mutex lock_;
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, SpriteEntry> sprites_;
  std::map<std::string, std::vector<std::string>> sequences_;
  std::map<std::string, PanelEntry> panels_;
  std::map<std::string, std::string> fonts_;
  float defaultPixelsPerUnit_ = 72;
  bool manifestLoaded_ = false;
};

}  // namespace rb
