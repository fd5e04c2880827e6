// The two menu screens are laid out for 16:9 as one picture: on the main menu the title, the
// buttons and, beside them, the engine's match on the landscape; on the set-up screen the
// panel, the battlefield and the buttons under it. The picture is scaled as a whole to fit the
// screen (to its width on screens narrower than 16:9, to its height on wider ones), so on 4:3
// the board does not run off the right edge and on a wide screen nothing climbs over the title
// or the buttons. The landscape behind still covers the whole screen.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace rb::menus {

class MenuFraming : public Behaviour {
 public:
  Ref<Canvas> canvas;
  Ref<Camera> camera;         // may be empty: the world then has nothing that must line up
  float orthographicSize = 5;  // the camera's size on a 16:9 screen

 protected:
  void Start() override { Apply(); }
  // Again whenever the window changes its size (resized, full screen).
  void LateUpdate() override;

 private:
  void Apply();
  int appliedWidth_ = 0, appliedHeight_ = 0;
};

}  // namespace rb::menus
