#include "platform/render/Sprite.h"

namespace rb {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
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
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 72.0f;
  return s;
}

}  // namespace rb
