/*
 * Builds sprites as shared regions of a texture. Whole textures and sheet frames both go through
 * FromRegion, which fills in the fields; the frames of a sheet all share its one texture.
 */
#include "platform/render/Sprite.h"

namespace rb {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
  // Measured before the texture is moved away below; a null texture gives an empty region.
  Rect region{0, 0, texture ? static_cast<float>(texture->Width()) : 0.0f,
              texture ? static_cast<float>(texture->Height()) : 0.0f};
  return FromRegion(std::move(texture), region, pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::FromRegion(std::shared_ptr<Texture> texture, Rect region, float pixelsPerUnit,
                                           Vec2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->name = texture ? texture->Name() : std::string();
  s->texture = std::move(texture);
  s->region = region;
  s->pivot = pivot;
  // Zero or negative values fall back to 72, since WorldSize divides by this.
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 72.0f;
  return s;
}

std::vector<std::shared_ptr<Sprite>> Sprite::SliceGrid(const std::shared_ptr<Texture>& sheet, int frameWidth,
                                                       int frameHeight, float pixelsPerUnit) {
  std::vector<std::shared_ptr<Sprite>> out;
  // A frame size of zero would keep the loops below from ever advancing.
  if (!sheet || frameWidth <= 0 || frameHeight <= 0) return out;
  // With 72-pixel frames on a sheet 200 wide, x takes 0 and 72; 144 + 72 exceeds 200, so that
  // frame is dropped.
  for (int y = 0; y + frameHeight <= sheet->Height(); y += frameHeight)
    for (int x = 0; x + frameWidth <= sheet->Width(); x += frameWidth)
      out.push_back(FromRegion(sheet,
                               Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(frameWidth),
                                    static_cast<float>(frameHeight)},
                               pixelsPerUnit));
  return out;
}

}  // namespace rb
