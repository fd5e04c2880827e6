// The sound player of a piece character: picks its clips by kind from a small table.
//
// The source's pitch is drawn anew in [1.0, 1.5] for every sound, and it belongs to the
// whole source, so a walk loop that is playing changes pitch too.
#pragma once

#include <vector>

#include "audio/PieceSounds.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace rb {

class PieceSoundManager : public Behaviour {
 public:
  std::vector<SoundEffect> _sounds;  // the first entry of a kind wins

  // Once, on top of whatever the source plays.
  void PlaySound_Once(PieceSounds soundType);
  // As the source's own clip, looping, from the start.
  void PlaySound_Loop(PieceSounds soundType);
  // Lets the looped clip finish its current pass, then the source falls silent.
  void StopSound();

  void ChangeVolume();
  void TriggerMute();

  AudioSource* Source() const { return _audi.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  const SoundEffect* Find(PieceSounds type) const;
  void RandomizePitch();
  Ref<AudioSource> _audi;
};

}  // namespace rb
