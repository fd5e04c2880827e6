// The music player: one audio source playing one track at a time, changing tracks by fading
// the current one out (at twice the fade speed) and the new one in up to the music volume
// setting. It follows PlayerOptions' music volume and mute.
//
//   FindObjectOfType<MusicManager>()->ChangeMusic(biom->GetMusic());
//
// A new request always abandons the change still in progress, at the volume it had reached.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace rb {

class MusicCollection;

class MusicManager : public Behaviour {
 public:
  // The first audio source on this object or its children.
  Ref<AudioSource> Audio;
  // Volume units per second; fading out goes twice as fast.
  float FadeSpeed = 0.1f;
  rb::MusicCollection* MusicCollection = nullptr;

  // The collection's track of that name (the default track when there is none).
  void ChangeMusic(const std::string& songName);
  // Nothing for no clip, or for the clip already playing.
  void ChangeMusic(std::shared_ptr<AudioClip> clip);
  void FadeIn(std::shared_ptr<AudioClip> clip);
  void FadeOut();

  void ChangeMusicVolume();
  void TriggerMuteMusic();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  AudioSource* Source();
  Sequence ChangeRoutine(std::shared_ptr<AudioClip> clip);
  Sequence FadeOutRoutine();
  Sequence FadeInRoutine(std::shared_ptr<AudioClip> clip);
};

}  // namespace rb
