/*
 * Draws an interface tree over the screen and routes the pointer into it. Drawing and hit tests
 * share one walk, Visit, which carries position, alpha and blocking from parent to child; both lay
 * out the groups first, so that hits match what is drawn. A press stores its target in pressed_,
 * which then gets the drags and the release even when the pointer has left it. hovered_ and
 * selected_ hold the element under the pointer and the one with the focus.
 */
#include "platform/ui/Canvas.h"

#include <cmath>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"

namespace rb {

namespace {

struct VisitState {
  RectTransform::Mapping mapping;
  float alpha = 1;
  bool blocks = true;
};

// Walks the canvas's branch in drawing order, calling `fn` for each active graphic.
void Visit(GameObject* go, VisitState state, const std::function<void(Graphic&, const VisitState&)>& fn) {
  if (!go->ActiveSelf()) return;
  // A canvas's own rectangle is skipped: the starting mapping already covers the whole screen.
  if (auto* rt = go->GetComponent<RectTransform>(); rt && !go->GetComponent<Canvas>())
    state.mapping = RectTransform::Child(state.mapping, *rt);
  for (auto* group : go->GetComponents<CanvasGroup>()) {
    if (!group->Enabled()) continue;
    state.alpha *= group->alpha;
    state.blocks = state.blocks && group->blocksRaycasts;
  }
  for (auto* g : go->GetComponents<Graphic>())
    if (g->IsActiveAndEnabled()) fn(*g, state);
  for (Transform* child : std::vector<Transform*>(go->transform()->Children())) Visit(child->gameObject(), state, fn);
}

}  // namespace

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  AddOverlay(this, this);
  AddPointerInterceptor(this, this);
}

void Canvas::OnDisable() {
  RemoveOverlay(this);
  RemovePointerInterceptor(this);
  Select(nullptr);
  pressed_.reset();
  hovered_.reset();
}

float Canvas::ScaleFactor() const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  float lw = std::log2(w / std::max(1.0f, referenceResolution.x));
  float lh = std::log2(h / std::max(1.0f, referenceResolution.y));
  // Blends in log space, so doubling and halving cancel out. At 2560x720 against 1280x720 with a
  // match of 0.5, lw = 1 and lh = 0 give 2^0.5 = 1.41, not the plain average 1.5.
  return std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

Vec2 Canvas::CanvasSize() const {
  float k = ScaleFactor();
  return {Screen::Width() / k, Screen::Height() / k};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
  float k = ScaleFactor();
  return {screen.x / k, (Screen::Height() - screen.y) / k};
}

void Canvas::RefreshLayout() {
  for (auto* group : gameObject()->GetComponentsInChildren<HorizontalLayoutGroup>())
    if (group->IsActiveAndEnabled()) group->Apply();
}

void Canvas::Select(Selectable* element) {
  if (selected_.get() == element) return;
  Ref<Selectable> old = selected_;
  // Set before the callbacks, so code they run sees the new selection.
  selected_ = element;
  if (old) old->OnDeselect();
  if (element) element->OnSelect();
}

void Canvas::DrawOverlay(DrawContext& context) {
  RefreshLayout();
  float k = ScaleFactor();
  float screenH = static_cast<float>(Screen::Height());
  Vec2 size = CanvasSize();
  VisitState root{{Rect{0, 0, size.x, size.y}, 1, 1, {0, 0}}, 1, true};
  Visit(gameObject(), root, [&](Graphic& g, const VisitState& s) {
    Rect r = s.mapping.CanvasRect();
    // Flips y: canvas rectangles start at the bottom, screen ones at the top. With k = 1 and a 720
    // pixel screen, y = 10 and height 50 put the top at 660.
    Rect screen{r.x * k, screenH - (r.y + r.height) * k, r.width * k, r.height * k};
    g.Draw(context, screen, s.alpha, k * s.mapping.scaleY);
  });
}

Graphic* Canvas::GraphicAt(Vec2 screen) const {
  if (!IsActiveAndEnabled()) return nullptr;
  const_cast<Canvas*>(this)->RefreshLayout();
  Vec2 size = CanvasSize();
  Vec2 p = ScreenToCanvas(screen);
  Graphic* hit = nullptr;
  VisitState root{{Rect{0, 0, size.x, size.y}, 1, 1, {0, 0}}, 1, true};
  Visit(gameObject(), root, [&](Graphic& g, const VisitState& s) {
    if (!g.raycastTarget || !s.blocks) return;
    // No early exit: later graphics are drawn on top, so the last match wins. Alpha plays no part,
    // so a fully faded graphic can still be hit.
    if (s.mapping.CanvasRect().Contains(p)) hit = &g;
  });
  return hit;
}

Selectable* Canvas::TargetAt(Vec2 screen) const {
  Graphic* g = GraphicAt(screen);
  if (!g) return nullptr;
  for (Transform* t = g->transform(); t; t = t->Parent()) {
    // An enabled Selectable that is not interactable still ends the climb, so a press does not
    // pass on to a parent.
    for (auto* s : t->gameObject()->GetComponents<Selectable>())
      if (s->IsActiveAndEnabled()) return s;
    if (t->gameObject()->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

bool Canvas::PointerPress(Vec2 screen, int button) {
  if (button != 0) return GraphicAt(screen) != nullptr;
  if (!GraphicAt(screen)) {
    Select(nullptr);  // a press elsewhere ends typing
    return false;
  }
  Selectable* target = TargetAt(screen);
  if (target && target->IsInteractable()) {
    pressed_ = target;
    target->PointerDown(screen);
    // If PointerDown led to this canvas being disabled, OnDisable has cleared pressed_ and no
    // focus is given.
    if (pressed_ && target->TakesFocus()) Select(target);
    else Select(nullptr);
  } else {
    Select(nullptr);
  }
  return true;
}

void Canvas::PointerRelease(Vec2 screen, int button) {
  if (button != 0) return;
  Ref<Selectable> pressed = pressed_;
  pressed_.reset();
  if (!pressed) return;
  bool inside = TargetAt(screen) == pressed.get();
  pressed->PointerUp(screen, inside);
}

void Canvas::PointerMove(Vec2 screen, bool held) {
  // A negative x counts as the pointer being nowhere, which ends the current hover.
  Selectable* now = screen.x >= 0 ? TargetAt(screen) : nullptr;
  if (now != hovered_.get()) {
    Ref<Selectable> old = hovered_;
    hovered_ = now;
    if (old) old->PointerExit();
    if (hovered_) hovered_->PointerEnter();
  }
  if (held && pressed_) pressed_->PointerDrag(screen);
}

}  // namespace rb
