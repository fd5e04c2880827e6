// ChangedArea: the parts of the screen that differ between two frames, worked out from their
// recorded drawing calls. A renderer that keeps its last frame redraws only these parts.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/render/DrawContext.h"

namespace rb {

// Whole screen pixels, (x, y) top-left.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  long Area() const { return Empty() ? 0 : static_cast<long>(w) * h; }
  bool operator==(const PixelRect&) const = default;
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b);
PixelRect Bound(const PixelRect& a, const PixelRect& b);
bool Overlaps(const PixelRect& a, const PixelRect& b);

// The pixels a call can touch: its target turned about its pivot, within its clip, with a pixel
// to spare for smoothing.
PixelRect Bounds(const DrawCommand& command);

class ChangedArea {
 public:
  explicit ChangedArea(PixelRect screen) : screen_(screen) {}

  void Add(const PixelRect& rect);
  void AddAll() { all_ = true; }
  // The calls of `before` and `now` that are not shared at the start or the end of both lists:
  // everything between can differ, and only there.
  void AddChanges(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& now);

  // Everything, when that is about as cheap as the parts (or nothing was kept).
  bool All() const;
  bool Nothing() const { return !all_ && rects_.empty(); }
  // Rectangles to redraw, inside the screen, apart from each other but where joining two costs
  // less than drawing them on their own; at most a few dozen.
  const std::vector<PixelRect>& Rects() const;

 private:
  std::vector<PixelRect> Cover() const;

  PixelRect screen_;
  bool all_ = false;
  std::vector<PixelRect> rects_;
  mutable std::vector<PixelRect> parts_;  // Rects(), worked out for the first partsFrom_ of rects_
  mutable std::size_t partsFrom_ = 0;
};

}  // namespace rb
