// Keeps the audio source on its object at the player's sound-effect volume and mute, from the
// moment the object is first shown and whenever they change: for effects that play a clip of
// their own (a spell's burst, the winner's fanfare) without a sound player of their own.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace rb {

class FollowSoundFXSettings : public Behaviour {
 public:
  void Apply();

 protected:
  // Applied when created, not at start: an effect may sound in the frame it is made.
  void Awake() override;
  void OnDestroy() override;

 private:
  Ref<AudioSource> _audi;
};

}  // namespace rb
