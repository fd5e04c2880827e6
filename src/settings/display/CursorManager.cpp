/*
 * Draws the pointer as a canvas image in place of the system's. Awake decides once whether there
 * is anything to draw, and that decision gates both the picture changes, which arrive through a
 * static event, and the per-frame following of the mouse.
 */
#include "settings/display/CursorManager.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace rb {

void CursorManager::Awake() {
  // The Base picture is required because ChangeCursor falls back on it for states without one.
  _drawsPointer = _curserObject && CursorFor(CursorStates::Base) != nullptr;
  if (!_drawsPointer) {
    // Nothing to draw: leave the player the system pointer.
    if (_curserObject) _curserObject->gameObject()->SetActive(false);
    Input::SetSystemPointerVisible(true);
  } else {
    Input::SetSystemPointerVisible(false);
    // The image lies under the mouse all the time, so as a raycast target it would catch the
    // clicks meant for the elements below.
    _curserObject->raycastTarget = false;
    ChangeCursor(CursorStates::Base);
  }
  CursorChange.Add(this, &CursorManager::ChangeCursor);
}

void CursorManager::OnDestroy() {
  CursorChange.Remove(this, &CursorManager::ChangeCursor);
  if (_drawsPointer) Input::SetSystemPointerVisible(true);
}

const SO_Cursor* CursorManager::CursorFor(CursorStates state) const {
  for (const SO_Cursor& c : _cursors)
    if (c.State == state && c.CursorImage) return &c;
  return nullptr;
}

void CursorManager::ChangeCursor(CursorStates state) {
  // Recorded even when nothing is drawn, so CurrentState stays right.
  _state = state;
  if (!_drawsPointer || !_curserObject) return;
  const SO_Cursor* cursor = CursorFor(state);
  if (!cursor) cursor = CursorFor(CursorStates::Base);
  if (!cursor) return;
  _curserObject->SetSprite(cursor->CursorImage);
  if (RectTransform* rect = _curserObject->Rect()) {
    const Rect& region = cursor->CursorImage->region;
    rect->sizeDelta = {region.width, region.height};
    // The hotspot counts from the top-left and the pivot is a fraction from the bottom-left, hence
    // the flipped y: (8, 4) in a 32 x 32 picture gives (0.25, 0.875). An empty region would divide
    // by zero.
    if (region.width > 0 && region.height > 0)
      rect->pivot = {cursor->Hotspot.x / region.width, 1 - cursor->Hotspot.y / region.height};
  }
}

void CursorManager::LateUpdate() { Follow(); }

void CursorManager::Follow() {
  if (!_drawsPointer || !_curserObject) return;
  RectTransform* rect = _curserObject->Rect();
  Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!canvas) return;
  Vec2 mouse = Input::MousePosition();
  bool inside = mouse.x >= 0 && mouse.y >= 0 && mouse.x < static_cast<float>(Screen::Width()) &&
                mouse.y < static_cast<float>(Screen::Height());
  if (_curserObject->Enabled() != inside) _curserObject->SetEnabled(inside);
  // Anchored to the canvas's lower-left corner, so anchoredPosition is measured from there.
  rect->SetAnchors({0, 0}, {0, 0});
  rect->anchoredPosition = canvas->ScreenToCanvas(mouse);
}

}  // namespace rb
