// A button with two looks (on/off, muted/sounding): shows `Clicked` or `UnClicked` on the
// image of its object. ClickAnimation flashes the unclicked look for `ClickTime` seconds.
#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace rb {

class ButtonSpriteSwitcher : public Behaviour {
 public:
  std::shared_ptr<Sprite> Clicked, UnClicked;
  float ClickTime = 0.5f;

  void SetClicked();
  void SetUnClicked();
  // The other look.
  void TriggerClicked();
  // Unclicked now, clicked again after ClickTime.
  void ClickAnimation();

  bool ShowsClicked() const;

 protected:
  void Awake() override;

 private:
  Image* ButtonImage();
  Sequence ClickRoutine();
  Ref<Image> _buttonImage;
};

}  // namespace rb
