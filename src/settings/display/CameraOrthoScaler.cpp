/*
 * Widens a camera's orthographic size on screens narrower than 2:1. Awake records the built size
 * once and every later change is computed from it, so repeated resizes never compound.
 */
#include "settings/display/CameraOrthoScaler.h"

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

namespace rb {

float CameraOrthoScaler::ScaleFor(int width, int height) {
  if (width <= 0) return 1;
  // For 1600 x 900, r is 1.125 and a built size of 5 becomes 5.625; for 2400 x 1000, r is 0.83 and
  // the result stays 1.
  float r = 2.0f * static_cast<float>(height) / static_cast<float>(width);
  return r > 1 ? r : 1;
}

void CameraOrthoScaler::Awake() {
  _cam = GetComponent<Camera>();
  _virtualCam = GetComponent<VirtualCamera>();
  // A camera on the object takes precedence over a virtual one, here and in Apply.
  if (_cam) _startOrthoValue = _cam->OrthographicSize();
  else if (_virtualCam) _startOrthoValue = _virtualCam->OrthographicSize();
}

void CameraOrthoScaler::Start() { Apply(); }

void CameraOrthoScaler::LateUpdate() {
  if (Screen::Width() != _appliedWidth || Screen::Height() != _appliedHeight) Apply();
}

void CameraOrthoScaler::Apply() {
  _appliedWidth = Screen::Width();
  _appliedHeight = Screen::Height();
  float size = _startOrthoValue * ScaleFor(Screen::Width(), Screen::Height());
  if (_cam) _cam->SetOrthographicSize(size);
  else if (_virtualCam) _virtualCam->SetOrthographicSize(size);
}

}  // namespace rb
