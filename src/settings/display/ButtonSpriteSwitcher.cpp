/*
 * Swaps one image between two sprites and keeps no on/off flag: the sprite now on the image is the
 * state, which toggling reads back.
 */
#include "settings/display/ButtonSpriteSwitcher.h"

#include "platform/core/GameObject.h"

namespace rb {

void ButtonSpriteSwitcher::Awake() { _buttonImage = GetComponent<Image>(); }

// Callers may set the look while the scene is still being built, before Awake.
Image* ButtonSpriteSwitcher::ButtonImage() {
  if (!_buttonImage) _buttonImage = GetComponent<Image>();
  return _buttonImage.get();
}

void ButtonSpriteSwitcher::SetClicked() {
  if (Image* image = ButtonImage()) image->SetSprite(Clicked);
}

void ButtonSpriteSwitcher::SetUnClicked() {
  if (Image* image = ButtonImage()) image->SetSprite(UnClicked);
}

bool ButtonSpriteSwitcher::ShowsClicked() const {
  // A const method cannot fill the cached reference, so before Awake it looks the image up afresh.
  // Without an image the answer is false.
  Image* image = _buttonImage ? _buttonImage.get() : GetComponent<Image>();
  return image && image->GetSprite() == Clicked;
}

void ButtonSpriteSwitcher::TriggerClicked() {
  if (ShowsClicked()) SetUnClicked();
  else SetClicked();
}

void ButtonSpriteSwitcher::ClickAnimation() { StartSequence(ClickRoutine()); }

// Ends on the clicked look whatever was shown before the call.
Sequence ButtonSpriteSwitcher::ClickRoutine() {
  SetUnClicked();
  co_await Wait(ClickTime);
  SetClicked();
}

}  // namespace rb
