// Keeps the visible width of a 2:1 landscape screen on narrower screens: with r = 2·height/width
// above 1 the camera's orthographic size becomes r times the size it was built with.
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

 private:
  float _startOrthoValue = 5;
  // A camera, or the virtual camera that drives it.
  Ref<Camera> _cam;
  Ref<VirtualCamera> _virtualCam;
};

}  // namespace rb
