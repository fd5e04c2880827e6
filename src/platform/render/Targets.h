// Small interfaces that let the animator and other drivers change a component without
// knowing its concrete kind (a sprite renderer, an interface image, a tile map, a panel).
#pragma once

#include <memory>

#include "platform/core/Math.h"

namespace rb {

struct Sprite;

// Something with a colour (tint): sprite renderers, tile maps, interface graphics.
class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color color) = 0;
};

// Something whose alpha fades a whole group (an interface panel). Preferred over ColorTarget
// for alpha keyframes.
class AlphaTarget {
 public:
  virtual ~AlphaTarget() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

// Something that shows one sprite at a time (sprite renderers, interface images).
class SpriteTarget {
 public:
  virtual ~SpriteTarget() = default;
  virtual void SetSprite(std::shared_ptr<Sprite> sprite) = 0;
  virtual std::shared_ptr<Sprite> GetSprite() const = 0;
};

// Something laid out in its own coordinates (interface rectangles): position keyframes move
// it there instead of in its transform.
class PositionTarget {
 public:
  virtual ~PositionTarget() = default;
  virtual Vec3 GetAnimatedPosition() const = 0;
  virtual void SetAnimatedPosition(Vec3 position) = 0;
};

}  // namespace rb
