// The sound and music widgets of the options panel: a volume slider and a mute button each.
//
// The slider starts at the stored volume without announcing it, then writes every change to
// PlayerOptions (stored, announced); the mute button flips the mute and shows its clicked look
// while muted.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace rb {

class ButtonSpriteSwitcher;

class SoundFXManager : public Behaviour {
 public:
  Ref<Slider> _soundFXVolumeSlider;
  Ref<ButtonSpriteSwitcher> _spriteSwitcher;

  void SoundFXVolumeHasChanged(float value);
  // Bound to the mute button.
  void MuteSoundFX();
  void SetRightSprite();

 protected:
  void Start() override;
  void OnDestroy() override;
};

class MusicVolumeManager : public Behaviour {
 public:
  Ref<Slider> _musicVolumeSlider;
  Ref<ButtonSpriteSwitcher> _spriteSwitcher;

  void MusicVolumeHasChanged(float value);
  // Bound to the mute button.
  void MuteMusic();
  void SetRightSprite();

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace rb
