#include "scenes/mainmenu/MenuFraming.h"

#include "platform/render/Screen.h"

namespace rb::menus {

void MenuFraming::LateUpdate() {
  if (Screen::Width() != appliedWidth_ || Screen::Height() != appliedHeight_) Apply();
}

void MenuFraming::Apply() {
  if (Screen::Width() <= 0 || Screen::Height() <= 0) return;
  appliedWidth_ = Screen::Width();
  appliedHeight_ = Screen::Height();
  const float wide = 16.0f / 9.0f;
  const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
  const bool narrow = aspect < wide;
  if (Camera* cam = camera.get()) cam->SetOrthographicSize(narrow ? orthographicSize * wide / aspect : orthographicSize);
  // The interface grows and shrinks with the world: with the width on narrow screens, with the
  // height on wide ones (where the camera's size stays).
  if (Canvas* c = canvas.get()) c->matchWidthOrHeight = narrow ? 0.0f : 1.0f;
}

}  // namespace rb::menus
