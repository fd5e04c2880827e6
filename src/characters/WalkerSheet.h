// Walker sprite sheets: the pictures of a freely walking figure, by sprite name, read from
// data/content/characters/<sheet>/spritesheet.json (resource path "Characters/<sheet>/spritesheet").
//
//   {"kind": "SpriteSheet", "assets": [
//     {"name": "stand_side", "path": "core/images/units/dwarves/fighter.png", "mirror": true},
//     {"name": "walk_side", "frames": "core/images/units/dwarves/fighter-se-run{1..8}.png", "mirror": true}]}
//
// "path" gives one sprite of the entry's name, "frames" a numbered run (walk_side_1 ... walk_side_8).
// "mirror" turns the picture left to right. Every sheet uses the same sprite names, the ones the
// walker's animation shows (WalkerAnimation.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/app/Resources.h"
#include "platform/render/Sprite.h"

namespace rb {

class WalkerSheetEntry : public DataAsset {
 public:
  static constexpr std::string_view kAssetKind = "SpriteSheet";
  static std::unique_ptr<WalkerSheetEntry> FromJson(const nlohmann::json& entry, const AssetSource& source);

  // The entry's sprites with their sheet names (loaded once; throws ArtMissingError).
  const std::vector<std::shared_ptr<Sprite>>& Sprites();

 private:
  std::vector<std::string> paths_;
  bool numbered_ = false;
  bool mirror_ = false;
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

// A picture of the art turned left to right, made once per file and shared (throws ArtMissingError).
std::shared_ptr<Texture> MirroredArt(const std::string& artPath);

// Every sprite under a sheet's resource path; empty when the path names no sheet.
std::vector<std::shared_ptr<Sprite>> LoadWalkerSprites(std::string_view resourcePath);

}  // namespace rb
