/*
 * Looks up a sprite renderer once in Awake, then rewrites its sorting order from the object's
 * height on each physics step while active.
 */
#include "settings/display/LayerControl.h"

#include "platform/core/GameObject.h"

namespace rb {

// y 2.7 gives 98 and y -2.7 gives 102.
int LayerControl::OrderFor(float worldY) { return 100 - static_cast<int>(worldY); }

void LayerControl::Awake() {
  if (!_rendi) _rendi = GetComponent<SpriteRenderer>();
  if (!_rendi) _rendi = GetComponentInChildren<SpriteRenderer>(true);
  if (_rendi) _baseLayer = _rendi->SortingOrder();
}

void LayerControl::FixedUpdate() {
  if (_isActive) SetRighLayer();
}

void LayerControl::SetRighLayer() {
  if (_rendi) _rendi->SetSortingOrder(OrderFor(transform()->Position().y));
}

}  // namespace rb
