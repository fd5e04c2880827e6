// Keeps the visible width of a 2:1 landscape screen on narrower screens: with r = 2·height/width
// above 1 the camera's orthographic size becomes r times the size it was built with. Applied
// when it starts and again whenever the window changes its size (a desktop window can be
// resized or switched to the full screen at any time).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

namespace rb {

class CameraOrthoScaler : public Behaviour {
 public:
  float StartOrthoValue() const { return _startOrthoValue; }
  // The factor for a screen size (1 on screens as wide as 2:1 or wider).
  static float ScaleFor(int width, int height);

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Apply();
  float _startOrthoValue = 5;
  int _appliedWidth = 0, _appliedHeight = 0;
  // A camera, or the virtual camera that drives it.
  Ref<Camera> _cam;
  Ref<VirtualCamera> _virtualCam;
};

}  // namespace rb
