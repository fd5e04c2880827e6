/*
 * Turns sprites and tile grids in world space into textured rectangles on screen. Renderers enter
 * a shared registry while enabled and leave it when disabled. A sprite is first tested against the
 * visible world rectangle, then placed through the view and drawn with its possibly recoloured
 * texture. A tile map instead walks its cells row by row and draws each filled one.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Registry.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/TeamColor.h"

namespace rb {

void Renderer2D::SetSortingLayerName(std::string layer) {
  sortingLayer_ = std::move(layer);
  // The cached index belongs to the old name, so it is reset to unresolved.
  layerIndex_ = -1;
}

void Renderer2D::OnEnable() { Registry<Renderer2D>::Add(this); }
void Renderer2D::OnDisable() { Registry<Renderer2D>::Remove(this); }

namespace {

// World-space corners of a sprite drawn at a transform, as a screen rectangle plus the turn.
struct Placement {
  Rect screen;       // unturned rectangle
  Vec2 pivotPixels;  // pivot inside it
  float angle;       // clockwise degrees on screen
};

// The transform's position lands on the sprite's pivot. A 72x72 sprite at 72 pixels per unit,
// scale 1 and a view of 100 pixels per unit becomes 100x100; with a centred pivot anchored at
// (300, 200) its rectangle starts at (250, 150).
Placement Place(const Sprite& sprite, const Transform& t, const View& view) {
  Vec3 pos = t.Position();
  Vec3 scale = t.LossyScale();
  Vec2 size = sprite.WorldSize();
  float ppu = view.PixelsPerUnit();
  float w = size.x * scale.x * ppu;
  float h = size.y * scale.y * ppu;
  Vec2 anchor = view.WorldToScreen(pos.xy());
  // The pivot measured from the top-left corner (screen y grows downwards).
  Vec2 pivot{sprite.pivot.x * w, (1 - sprite.pivot.y) * h};
  // The sign flips because the drawing angle runs clockwise.
  return {Rect{anchor.x - pivot.x, anchor.y - pivot.y, w, h}, pivot, -t.Rotation()};
}

Rect Bounds(const Sprite& sprite, const Transform& t) {
  Vec3 pos = t.Position();
  Vec3 scale = t.LossyScale();
  Vec2 size = sprite.WorldSize();
  float w = std::fabs(size.x * scale.x), h = std::fabs(size.y * scale.y);
  float rot = t.Rotation();
  if (std::fmod(std::fabs(rot), 360.0f) > 0.01f) {
    // The diagonal reaches the farthest corner from any pivot inside the sprite, so the square
    // covers every angle. A 3x4 sprite gets r = 5 and a 10x10 box.
    float r = std::sqrt(w * w + h * h);  // generous when turned
    return {pos.x - r, pos.y - r, 2 * r, 2 * r};
  }
  // A negative scale mirrors the sprite about its pivot, swapping the share on each side. Width 2,
  // pivot 0.25 and scale -1 span pos - 1.5 to pos + 0.5.
  float px = scale.x < 0 ? 1 - sprite.pivot.x : sprite.pivot.x;
  float py = scale.y < 0 ? 1 - sprite.pivot.y : sprite.pivot.y;
  return {pos.x - px * w, pos.y - py * h, w, h};
}

}  // namespace

Rect SpriteRenderer::WorldBounds() const {
  if (!sprite_ || !sprite_->texture) return {};
  return Bounds(*sprite_, *transform());
}

std::shared_ptr<Texture> SpriteRenderer::EffectiveTexture() const {
  if (!sprite_ || !sprite_->texture) return nullptr;
  if (material_) {
    if (auto team = material_->Team()) {
      Color main = team->main, hi = team->highlight;
      // The key is made from both team colours, so each pair names its own recoloured variant, and
      // the sprite's own texture stays the source.
      return sprite_->texture->Derived(teamcolor::Key(main, hi),
                                       [&](Texture& t) { teamcolor::Recolour(t, main, hi); });
    }
  }
  return sprite_->texture;
}

void SpriteRenderer::Draw(DrawContext& context) const {
  if (!sprite_ || !sprite_->texture) return;
  const View& view = context.WorldView();
  Rect bounds = WorldBounds();
  if (!bounds.Overlaps(view.WorldRect())) return;
  Placement p = Place(*sprite_, *transform(), view);
  context.DrawTexture(EffectiveTexture(), sprite_->region, p.screen, color_, BlendMode::Alpha, p.angle,
                      p.pivotPixels, flipX_, flipY_);
}

void TileMap::Resize(int columns, int rows) {
  columns_ = std::max(0, columns);
  rows_ = std::max(0, rows);
  // Resizing discards every tile, even when the dimensions stay the same.
  cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), Cell{});
}

void TileMap::SetTile(int column, int row, std::shared_ptr<Sprite> sprite, Color tint) {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
  // Cells are stored row by row from the bottom: in an 8-column map, column 3 of row 2 is index
  // 19.
  cells_[static_cast<std::size_t>(row) * columns_ + column] = Cell{std::move(sprite), tint};
}

std::shared_ptr<Sprite> TileMap::GetTile(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
  return cells_[static_cast<std::size_t>(row) * columns_ + column].sprite;
}

Vec2 TileMap::CellCenter(int column, int row) const {
  Vec3 p = transform()->Position();
  Vec3 s = transform()->LossyScale();
  // Half a cell leads from the corner to the centre: with cell size 1, scale 2 and the map at x =
  // 0, column 3 centres at x = 7.
  return {p.x + (column + 0.5f) * cellSize_ * s.x, p.y + (row + 0.5f) * cellSize_ * s.y};
}

Rect TileMap::WorldBounds() const {
  Vec3 p = transform()->Position();
  Vec3 s = transform()->LossyScale();
  return {p.x, p.y, columns_ * cellSize_ * s.x, rows_ * cellSize_ * s.y};
}

void TileMap::Draw(DrawContext& context) const {
  if (color_.a <= 0) return;
  const View& view = context.WorldView();
  Vec3 s = transform()->LossyScale();
  float ppu = view.PixelsPerUnit();
  float cw = cellSize_ * s.x * ppu, ch = cellSize_ * s.y * ppu;
  Vec3 origin = transform()->Position();
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < columns_; ++col) {
      const Cell& cell = cells_[static_cast<std::size_t>(row) * columns_ + col];
      if (!cell.sprite || !cell.sprite->texture) continue;
      Vec2 lowerLeft{origin.x + col * cellSize_ * s.x, origin.y + row * cellSize_ * s.y};
      // The cell's upper world edge is its top edge on screen, hence the added cell height.
      Vec2 topLeft = view.WorldToScreen({lowerLeft.x, lowerLeft.y + cellSize_ * s.y});
      // Round the edges so neighbouring cells meet without seams.
      float x0 = std::floor(topLeft.x + 0.5f), y0 = std::floor(topLeft.y + 0.5f);
      // The far edge is rounded instead of the width, so it matches the next cell's near edge.
      // Cells 33.4 pixels wide starting at 0 have edges at 0, 33 and 67, giving widths 33 and 34.
      float x1 = std::floor(topLeft.x + cw + 0.5f), y1 = std::floor(topLeft.y + ch + 0.5f);
      context.DrawTexture(cell.sprite->texture, cell.sprite->region, Rect{x0, y0, x1 - x0, y1 - y0},
                          color_ * cell.tint);
    }
  }
}

}  // namespace rb
