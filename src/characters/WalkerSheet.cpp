/*
 * Turns sheet entries into named sprites in two stages. FromJson checks an entry and keeps just
 * its art paths, and the pictures are loaded when Sprites is first called. Mirrored pictures go
 * through a cache shared by all entries, so two entries using the same file share one texture.
 */
#include "characters/WalkerSheet.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/render/ArtLibrary.h"

namespace rb {

std::shared_ptr<Texture> MirroredArt(const std::string& artPath) {
  // Weak pointers let a mirrored texture be freed once no sprite uses it; the next request then
  // builds it again.
  static std::map<std::string, std::weak_ptr<Texture>> made;
  if (auto known = made[artPath].lock()) return known;
  std::shared_ptr<Texture> source = ArtLibrary::Get().LoadTexture(artPath);
  const int w = source->Width(), h = source->Height();
  // Four bytes per pixel. The cast comes first so that the product is computed in size_t and not
  // in int.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  const std::uint8_t* from = source->Pixels();
  // Rows stay in place and columns swap: with a width of 3, column 0 is read from column 2 and
  // column 1 from itself.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c)
        pixels[(static_cast<std::size_t>(y) * w + x) * 4 + c] = from[(static_cast<std::size_t>(y) * w + (w - 1 - x)) * 4 + c];
  auto mirrored = Texture::FromPixels(w, h, pixels.data(), artPath + " (mirrored)");
  made[artPath] = mirrored;
  return mirrored;
}

// Each source.Error call ends the parsing by throwing, so the code after a check can rely on it.
std::unique_ptr<WalkerSheetEntry> WalkerSheetEntry::FromJson(const nlohmann::json& entry, const AssetSource& source) {
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
    source.Error("a sheet entry needs a \"name\"");
  auto out = std::make_unique<WalkerSheetEntry>();
  out->SetAssetName(entry["name"].get<std::string>());
  // When an entry has both texts, "path" wins and "frames" is ignored.
  if (entry.contains("path") && entry["path"].is_string()) {
    out->paths_ = {entry["path"].get<std::string>()};
  } else if (entry.contains("frames") && entry["frames"].is_string()) {
    out->paths_ = ExpandBraces(entry["frames"].get<std::string>());
    // Set even if the pattern expands to a single path, which is then still named with _1.
    out->numbered_ = true;
  } else {
    source.Error("sheet entry \"" + out->AssetName() + "\" needs a \"path\" or \"frames\" text");
  }
  if (entry.contains("mirror")) {
    if (!entry["mirror"].is_boolean()) source.Error("\"mirror\" must be true or false");
    out->mirror_ = entry["mirror"].get<bool>();
  }
  return out;
}

const std::vector<std::shared_ptr<Sprite>>& WalkerSheetEntry::Sprites() {
  if (!sprites_.empty()) return sprites_;
  // Filled locally first, so if a picture fails to load, sprites_ stays empty and the next call
  // starts afresh.
  std::vector<std::shared_ptr<Sprite>> made;
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    auto texture = mirror_ ? MirroredArt(paths_[i]) : ArtLibrary::Get().LoadTexture(paths_[i]);
    auto sprite = Sprite::FromTexture(texture);
    sprite->name = numbered_ ? AssetName() + "_" + std::to_string(i + 1) : AssetName();
    made.push_back(std::move(sprite));
  }
  sprites_ = std::move(made);
  return sprites_;
}

std::vector<std::shared_ptr<Sprite>> LoadWalkerSprites(std::string_view resourcePath) {
  std::vector<std::shared_ptr<Sprite>> out;
  for (WalkerSheetEntry* entry : Resources::LoadAll<WalkerSheetEntry>(resourcePath))
    for (const auto& sprite : entry->Sprites()) out.push_back(sprite);
  return out;
}

}  // namespace rb
