// Keeps the board in view beside the panel at any window size: the camera looks a little to
// the right of the board, so the board sits in the middle of the part the panel leaves free.
#pragma once

#include <algorithm>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

namespace rb::enginetestboard {

class BoardFraming : public Behaviour {
 public:
  Ref<Camera> camera;
  Ref<RectTransform> panel;
  Ref<Transform> backdrop;
  float boardSpan = 2.4f;     // the board with its frame and letters, world units
  float minimumSize = 1.22f;  // the camera's half height at least
  Vec2 backdropSize{13, 9.7f};

 protected:
  void Start() override { Frame(); }
  void LateUpdate() override { Frame(); }

 private:
  void Frame() {
    if (!camera) return;
    const float w = static_cast<float>(std::max(1, Screen::Width())), h = static_cast<float>(std::max(1, Screen::Height()));
    const float aspect = w / h;
    const float panelShare = panel ? std::clamp(panel->ScreenRect().width / w, 0.0f, 0.6f) : 0.0f;
    const float size = std::max(minimumSize, boardSpan / (2 * aspect * (1 - panelShare)));
    camera->SetOrthographicSize(size);
    const float width = 2 * size * aspect;
    camera->transform()->SetPosition({panelShare * width / 2, 0, camera->transform()->Position().z});
    if (backdrop) {
      const float scale = std::max(width / backdropSize.x, 2 * size / backdropSize.y) * 1.02f;
      backdrop->SetLocalScale({scale, scale, 1});
      backdrop->SetPosition({panelShare * width / 2, 0, 0});
    }
  }
};

}  // namespace rb::enginetestboard
