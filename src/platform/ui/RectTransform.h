// RectTransform: an interface element's rectangle, anchored in its parent's rectangle.
//
// Canvas units (the canvas's reference resolution, 1280x720 by default), y up, (0,0) at the
// parent's lower-left corner:
//   anchorMin/anchorMax  — where the element's corners hang in the parent (0..1 each axis);
//   sizeDelta            — size added to the anchored span (the size itself when the anchors meet);
//   anchoredPosition     — where the pivot sits relative to the anchors' reference point;
//   pivot                — the element's own reference point (0..1), also the centre of scaling.
// The object's Transform scale (x, y) scales the element and its children about the pivot.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Targets.h"

namespace rb {

class Canvas;

class RectTransform : public Behaviour, public PositionTarget {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Shorthands.
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
  void Stretch(float inset = 0) {  // fill the parent, `inset` from each edge
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
  }

  // The rectangle in the parent's (unscaled) canvas units.
  Rect LocalRect(const Rect& parent) const;
  // The rectangle in canvas units after every scale of the chain, and the same on screen
  // (pixels, top-left corner, y down).
  Rect CanvasRect() const;
  Rect ScreenRect() const;
  // Canvas units → screen pixels through the whole chain (for drawing children).
  float CumulativeScale() const;

  Canvas* GetCanvas() const;
  RectTransform* ParentRect() const;

  Vec3 GetAnimatedPosition() const override { return Vec3(anchoredPosition); }
  void SetAnimatedPosition(Vec3 p) override { anchoredPosition = p.xy(); }

  // How an element's own coordinates reach the canvas: canvas = offset + scale * point.
  struct Mapping {
    Rect rect;  // the element's rectangle in its own (unscaled) coordinates
    float scaleX = 1, scaleY = 1;
    Vec2 offset{0, 0};
    Rect CanvasRect() const;
  };
  Mapping Resolve() const;
  // The mapping of a child element inside `parent`.
  static Mapping Child(const Mapping& parent, const RectTransform& child);
};

}  // namespace rb
