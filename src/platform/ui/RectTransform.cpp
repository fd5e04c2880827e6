/*
 * Works out where an element lies by walking up its parents to a canvas and composing a scale and
 * offset per level. LocalRect places a rectangle within its parent's, Child adds the scaling about
 * the pivot, and Resolve chains them from the top down. Nothing is cached, so changed anchors or
 * scales show on the next call.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace rb {

Rect RectTransform::LocalRect(const Rect& parent) const {
  Vec2 aMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  Vec2 aMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
  // Stretch(10) in a 200-wide parent gives 200 - 20 = 180, and with the pivot at 0.5 the left edge
  // falls on 10.
  Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
  Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
  return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

RectTransform* RectTransform::ParentRect() const {
  Transform* p = transform()->Parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return GetComponentInParent<Canvas>(); }

RectTransform::Mapping RectTransform::Child(const Mapping& parent, const RectTransform& child) {
  Rect r = child.LocalRect(parent.rect);
  Vec3 s = child.transform()->LocalScale();
  Vec2 pivotPos{r.x + r.width * child.pivot.x, r.y + r.height * child.pivot.y};
  Mapping m;
  // The rectangle stays unscaled; scale and offset carry the scaling. With s.x 2 and the pivot at
  // 100 under an identity parent the offset is -100, so point 100 stays at 100.
  m.rect = r;
  m.scaleX = parent.scaleX * s.x;
  m.scaleY = parent.scaleY * s.y;
  // canvas = parent.offset + parent.scale * (pivotPos + s * (p - pivotPos))
  m.offset = {parent.offset.x + parent.scaleX * (pivotPos.x - s.x * pivotPos.x),
              parent.offset.y + parent.scaleY * (pivotPos.y - s.y * pivotPos.y)};
  return m;
}

RectTransform::Mapping RectTransform::Resolve() const {
  // A canvas object fills its canvas whatever its anchors say, which ends the recursion.
  if (Canvas* own = GetComponent<Canvas>()) {
    Vec2 size = own->CanvasSize();
    return {Rect{0, 0, size.x, size.y}, 1, 1, {0, 0}};
  }
  Mapping parent;
  if (RectTransform* pr = ParentRect()) {
    parent = pr->Resolve();
  } else {
    Canvas* c = GetCanvas();
    Vec2 size = c ? c->CanvasSize() : Vec2{1280, 720};
    parent = {Rect{0, 0, size.x, size.y}, 1, 1, {0, 0}};
  }
  return Child(parent, *this);
}

Rect RectTransform::Mapping::CanvasRect() const {
  float x0 = offset.x + scaleX * rect.x, y0 = offset.y + scaleY * rect.y;
  float x1 = offset.x + scaleX * (rect.x + rect.width), y1 = offset.y + scaleY * (rect.y + rect.height);
  return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

Rect RectTransform::CanvasRect() const { return Resolve().CanvasRect(); }

float RectTransform::CumulativeScale() const {
  Mapping m = Resolve();
  Canvas* c = GetCanvas();
  return m.scaleY * (c ? c->ScaleFactor() : 1.0f);
}

Rect RectTransform::ScreenRect() const {
  Rect r = CanvasRect();
  Canvas* c = GetCanvas();
  float k = c ? c->ScaleFactor() : 1.0f;
  float screenH = c ? c->CanvasSize().y * k : 720.0f;
  // Canvas y runs up and screen y down, so the top edge sets y: a rectangle 50 high at y 100 on a
  // 720-pixel screen starts at 570.
  return {r.x * k, screenH - (r.y + r.height) * k, r.width * k, r.height * k};
}

}  // namespace rb
