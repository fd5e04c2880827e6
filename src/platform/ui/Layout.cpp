/*
 * Lays out the active children of a group in one row by overwriting their anchors, positions and,
 * where asked, sizes, so values set on them by hand do not last.
 */
#include "platform/ui/Layout.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace rb {

void HorizontalLayoutGroup::Apply() {
  auto* own = GetComponent<RectTransform>();
  if (!own) return;
  Rect r = own->Resolve().rect;
  std::vector<RectTransform*> children;
  for (Transform* t : transform()->Children())
    if (t->gameObject()->ActiveSelf())
      if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) children.push_back(rt);
  if (children.empty()) return;
  float avail = r.width - paddingLeft - paddingRight;
  float n = static_cast<float>(children.size());
  // Three children in 320 units with spacing 10 get (320 - 20) / 3 = 100 each.
  float each = (avail - spacing * (n - 1)) / n;
  float total = spacing * (n - 1);
  for (auto* c : children) total += expandWidth ? each : c->sizeDelta.x;
  float x = paddingLeft;
  if (!expandWidth) {
    if (alignment == Align::Center) x += (avail - total) / 2;
    if (alignment == Align::Right) x += avail - total;
  }
  float height = r.height - paddingTop - paddingBottom;
  for (auto* c : children) {
    float w = expandWidth ? each : c->sizeDelta.x;
    c->anchorMin = {0, 0.5f};
    c->anchorMax = {0, 0.5f};
    c->sizeDelta.x = w;
    if (controlHeight) c->sizeDelta.y = height;
    // The position is that of the pivot, measured from the middle of the row's left edge, so
    // adding w * pivot.x puts the child's left edge on x. sizeDelta.y must be final by now.
    c->anchoredPosition = {x + w * c->pivot.x, (paddingBottom - paddingTop) / 2 + (c->pivot.y - 0.5f) * c->sizeDelta.y};
    x += w + spacing;
  }
}

}  // namespace rb
