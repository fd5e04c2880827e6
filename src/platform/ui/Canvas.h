// Canvas: the root of an interface. It covers the screen, scales its reference resolution to
// the window (blending between fitting the width and the height), draws its elements over
// the world in hierarchy order (children over parents, later siblings over earlier), and
// takes pointer presses before the world does.
//
// Any element with `raycastTarget` under the pointer blocks the world, even when nothing
// reacts to the press; presses go to the nearest Selectable among the hit element's parents.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/RectTransform.h"

namespace rb {

class Graphic;
class Selectable;

class Canvas : public Behaviour, public Overlay, public PointerInterceptor {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: follow the height
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The canvas size in canvas units (the screen divided by the scale).
  Vec2 CanvasSize() const;
  // A screen point (pixels, y down) in canvas units (y up, origin lower-left), e.g. to let
  // an image follow the pointer.
  Vec2 ScreenToCanvas(Vec2 screen) const;

  // The selectable that has the keyboard (a focused text input), or nullptr.
  Selectable* SelectedElement() const { return selected_.get(); }
  void Select(Selectable* element);
  // Lays out every layout group under this canvas (done before drawing and hit tests).
  void RefreshLayout();

  // The topmost raycast-target graphic at a screen point, or nullptr.
  Graphic* GraphicAt(Vec2 screen) const;

  // Overlay
  int OverlayOrder() const override { return sortingOrder; }
  void DrawOverlay(DrawContext& context) override;
  // PointerInterceptor
  int InterceptOrder() const override { return sortingOrder; }
  bool PointerPress(Vec2 screen, int button) override;
  void PointerRelease(Vec2 screen, int button) override;
  void PointerMove(Vec2 screen, bool held) override;
  bool IsOver(Vec2 screen) const override { return GraphicAt(screen) != nullptr; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Selectable* TargetAt(Vec2 screen) const;
  Ref<Selectable> pressed_;
  Ref<Selectable> hovered_;
  Ref<Selectable> selected_;
};

// Fades and switches a whole branch of the interface.
class CanvasGroup : public Behaviour, public AlphaTarget {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

}  // namespace rb
