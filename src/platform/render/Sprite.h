// Sprite: a region of a texture with a pivot and a size in world units.
//
// With the default 72 pixels per unit a Wesnoth unit frame (72x72) covers exactly one board
// square. Larger frames (120x100, 180x180) share the centre of the 72x72 base, so the default
// pivot (the centre) keeps every frame of a unit in place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace rb {

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect region;                  // in texture pixels, x/y = top-left corner
  Vec2 pivot{0.5f, 0.5f};       // 0..1 within the region, (0,0) = bottom-left
  float pixelsPerUnit = 72.0f;
  std::string name;
  // Edges in pixels that keep their size when the sprite is stretched (nine-slice drawing
  // of buttons and frames): left, top, right, bottom.
  struct Border {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
  } border;

  // The whole texture as one sprite.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 72.0f,
                                             Vec2 pivot = {0.5f, 0.5f});
  // A part of a texture (sprite sheets).
  static std::shared_ptr<Sprite> FromRegion(std::shared_ptr<Texture> texture, Rect region,
                                            float pixelsPerUnit = 72.0f, Vec2 pivot = {0.5f, 0.5f});

  // A sprite sheet cut into frames of frameWidth x frameHeight pixels, row by row from the
  // top-left; a partial frame at the right or bottom edge is left out.
  static std::vector<std::shared_ptr<Sprite>> SliceGrid(const std::shared_ptr<Texture>& sheet, int frameWidth,
                                                        int frameHeight, float pixelsPerUnit = 72.0f);

  // Size in world units.
  Vec2 WorldSize() const { return {region.width / pixelsPerUnit, region.height / pixelsPerUnit}; }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace rb
