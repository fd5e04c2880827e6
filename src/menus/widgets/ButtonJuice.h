// Click feedback of a button: a click sound at the sound-effect volume (its pitch varied
// between 0.8 and 1.2 when the UIData asks for it) and the animator's "click" trigger.
// Needs a Button and an AudioSource on its object; the animator is optional.
#pragma once

#include <memory>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "settings/UIData.h"

namespace rb {

class ButtonJuice : public Behaviour {
 public:
  std::shared_ptr<UIData> uiData;

  // The button's click handler.
  void Feedback();
  // PlayerOptions sound-effect handlers.
  void ChangeVolume();
  void TriggerMute();

  AudioSource* Source() const { return audi.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<Button> button;
  Ref<AudioSource> audi;
  Ref<Animator> anim;
};

}  // namespace rb
