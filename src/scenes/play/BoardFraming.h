// The match scene's camera framing.
#pragma once

#include <algorithm>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "scenes/play/PlayScene.h"

namespace rb::play {

// Keeps the board and the plates in view at any window size, and the landscape behind all.
class BoardFraming : public Behaviour {
 public:
  Ref<Camera> camera;
  Ref<Transform> background;
  Vec2 backgroundSize{13, 9.7f};  // world size of the landscape at scale 1

 protected:
  void Start() override { Frame(); }
  void LateUpdate() override { Frame(); }

 private:
  void Frame() {
    if (!camera) return;
    int w = Screen::Width(), h = Screen::Height();
    float aspect = h > 0 ? static_cast<float>(w) / h : 16.0f / 9.0f;
    // Wide: the plates stand beside the board; narrow: above and below it. Wide, the board
    // leaves room at the bottom for the in-game menu, which would cover the letters under it.
    float size = PlayLayoutStacked(w, h) ? std::max(6.5f, 4.9f / aspect) : std::max(5.7f, 8.8f / aspect);
    camera->SetOrthographicSize(size);
    if (background) {
      float scale = std::max(2 * size * aspect / backgroundSize.x, 2 * size / backgroundSize.y) * 1.02f;
      background->SetLocalScale({scale, scale, 1});
    }
  }
};

}  // namespace rb::play
