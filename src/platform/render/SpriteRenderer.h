// Drawing components of the world: the common base (sorting), SpriteRenderer and TileMap.
//
// Everything here works without a display: the components only hold what to draw; the
// SceneRenderer draws whatever is enabled when a frame is rendered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Targets.h"

namespace rb {

// A component that draws into the world, sorted by layer, then order, then enabling order.
class Renderer2D : public Behaviour {
 public:
  const std::string& SortingLayerName() const { return sortingLayer_; }
  void SetSortingLayerName(std::string layer);
  int SortingLayerIndex() const { return layerIndex_; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Where the drawing lies in the world (x, y = lower-left); empty when nothing is drawn.
  virtual Rect WorldBounds() const = 0;
  virtual void Draw(DrawContext& context) const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string sortingLayer_ = "Default";
  int layerIndex_ = -1;  // resolved on first use
  int sortingOrder_ = 0;
  friend class SceneRenderer;
};

class SpriteRenderer : public Renderer2D, public ColorTarget, public SpriteTarget {
 public:
  std::shared_ptr<Sprite> GetSprite() const override { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) override { sprite_ = std::move(sprite); }

  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  // The tint. Channels above 1 draw as 1 (full), below 0 as 0.
  Color GetColor() const override { return color_; }
  void SetColor(Color color) override { color_ = color; }

  const MaterialPtr& GetMaterial() const { return material_; }
  void SetMaterial(MaterialPtr material) { material_ = std::move(material); }

  Rect WorldBounds() const override;
  void Draw(DrawContext& context) const override;

  // The texture this renderer draws now (recoloured by its material when it has team colours).
  std::shared_ptr<Texture> EffectiveTexture() const;

 private:
  std::shared_ptr<Sprite> sprite_;
  bool flipX_ = false;
  bool flipY_ = false;
  Color color_ = Color::White();
  MaterialPtr material_;
};

// A grid of cells, each showing a sprite stretched over the cell, all tinted by one colour
// (the chessboard; its alpha is the board's transparency). Cell (0, 0) has its lower-left
// corner at the object's position.
class TileMap : public Renderer2D, public ColorTarget {
 public:
  void Resize(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  float CellSize() const { return cellSize_; }
  void SetCellSize(float size) { cellSize_ = size > 0 ? size : 1; }

  // An empty sprite clears the cell. `tint` multiplies the map's colour for this cell.
  void SetTile(int column, int row, std::shared_ptr<Sprite> sprite, Color tint = Color::White());
  std::shared_ptr<Sprite> GetTile(int column, int row) const;

  Color GetColor() const override { return color_; }
  void SetColor(Color color) override { color_ = color; }

  // The world centre of a cell.
  Vec2 CellCenter(int column, int row) const;

  Rect WorldBounds() const override;
  void Draw(DrawContext& context) const override;

 private:
  struct Cell {
    std::shared_ptr<Sprite> sprite;
    Color tint = Color::White();
  };
  int columns_ = 0;
  int rows_ = 0;
  float cellSize_ = 1;
  std::vector<Cell> cells_;
  Color color_ = Color::White();
};

}  // namespace rb
