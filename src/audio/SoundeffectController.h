// The one-clip transition sound of a menu or panel: starts at the sound-effect volume and fades
// out after `Soundlength` seconds in all.
#pragma once

#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "settings/UIData.h"

namespace rb {

class SoundeffectController : public Behaviour {
 public:
  std::shared_ptr<UIData> uiData;
  float _soundlength = 2.0f;

  float Soundlength() const { return _soundlength; }
  void PlaySound();
  void ChangeVolume();
  void TriggerMute();
  AudioSource* Source() const { return audi.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Sequence FadeOut();
  Ref<AudioSource> audi;
};

}  // namespace rb
