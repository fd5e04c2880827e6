// Depth sorting of a moving sprite: while active, every physics step its sorting order becomes
// 100 − (world y truncated toward zero), so what stands lower on the screen is drawn in front.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace rb {

class LayerControl : public Behaviour {
 public:
  // Given in the scene; otherwise the renderer on this object or the first in its children.
  Ref<SpriteRenderer> _rendi;
  bool _isActive = true;

  void ActivateLayerControl() { _isActive = true; }
  void DeactivateLayerControl() { _isActive = false; }
  // Applies the order for the current height now.
  void SetRighLayer();

  // The renderer's order when this component was created.
  int BaseLayer() const { return _baseLayer; }
  static int OrderFor(float worldY);

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  int _baseLayer = 0;
};

}  // namespace rb
