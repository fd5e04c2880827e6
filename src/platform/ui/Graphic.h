// Interface graphics: the base Graphic, Image (a sprite, a nine-slice, a framed panel or a
// plain colour), RawImage (a texture that may change every frame, e.g. a video) and Text.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/ArtLibrary.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/Targets.h"
#include "platform/ui/RectTransform.h"

namespace rb {

class Graphic : public Behaviour, public ColorTarget {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  RectTransform* Rect() const { return GetComponent<RectTransform>(); }

  // `screen` is the element's rectangle in pixels, `alpha` the groups' alpha above it and
  // `scale` screen pixels per canvas unit.
  virtual void Draw(DrawContext& context, const rb::Rect& screen, float alpha, float scale) = 0;
};

class Image : public Graphic, public SpriteTarget {
 public:
  enum class Type { Simple, Sliced };
  Type type = Type::Simple;
  bool preserveAspect = false;
  // A framed panel instead of a sprite (background + eight border pieces).
  std::optional<PanelFrame> frame;
  // Size of one texture pixel in canvas units for borders and frames.
  float pixelScale = 1;

  std::shared_ptr<Sprite> GetSprite() const override { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) override { sprite_ = std::move(sprite); }
  // Shown instead of the sprite while set (a button's hover and pressed looks), so the
  // sprite itself stays what the game set.
  std::shared_ptr<Sprite> overrideSprite;
  // What is drawn now.
  const std::shared_ptr<Sprite>& ActiveSprite() const { return overrideSprite ? overrideSprite : sprite_; }

  void Draw(DrawContext& context, const rb::Rect& screen, float alpha, float scale) override;

 private:
  std::shared_ptr<Sprite> sprite_;
};

// Shows a texture as it is now; update the texture's pixels and the next frame shows them.
//   auto tex = Texture::Create(w, h);
//   raw->texture = tex;  ...  tex->Update(framePixels);
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  rb::Rect uvRect{0, 0, 1, 1};  // part of the texture, normalised (x, y from the top-left)

  void Draw(DrawContext& context, const rb::Rect& screen, float alpha, float scale) override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  std::string text;
  std::string font = "ui";     // a font name of the art manifest, or an art/absolute path
  float fontSize = 20;         // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;            // wrap at the element's width
  bool ellipsis = false;       // without wrap: a line wider than the element ends in "…"
  std::optional<Color> shadow = Color{0, 0, 0, 0.6f};  // a soft drop shadow for legibility
  Vec2 shadowOffset{1.5f, -1.5f};

  Text() { raycastTarget = false; }

  // The size of the text as drawn at `scale` pixels per canvas unit (0x0 when empty).
  Vec2 PreferredSize(float scale, float wrapWidth) const;

  void Draw(DrawContext& context, const rb::Rect& screen, float alpha, float scale) override;

 private:
  std::shared_ptr<Texture> Picture(const std::string& shown, int pixelSize, int wrapPixels) const;
  // The text as drawn: shortened with "…" to `widthPixels` when ellipsis is on.
  std::string Shown(int pixelSize, int widthPixels) const;
  std::string Shortened(int pixelSize, int widthPixels) const;
  mutable std::shared_ptr<Texture> cache_;
  mutable std::string cachedText_;
  mutable std::string cachedFont_;
  mutable int cachedSize_ = 0, cachedWrap_ = -1;
  mutable TextAnchor cachedAlign_ = TextAnchor::MiddleCenter;
  mutable bool failed_ = false;
  // The last shortening worked out (measuring shapes the text again: too dear for every frame).
  struct ShownKey {
    std::string text, font;
    int size = 0, width = 0;
    bool operator==(const ShownKey&) const = default;
  };
  mutable ShownKey shownFor_;
  mutable std::string shown_;
  mutable bool shownKnown_ = false;
};

}  // namespace rb
