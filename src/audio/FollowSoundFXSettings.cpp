/*
 * Awake takes the object's audio source, subscribes Apply to the mute and volume events, then runs
 * it once because the events report only later changes; OnDestroy takes both subscriptions back.
 */
#include "audio/FollowSoundFXSettings.h"

#include "platform/core/GameObject.h"
#include "settings/PlayerOptions.h"

namespace rb {

void FollowSoundFXSettings::Awake() {
  _audi = GetComponent<AudioSource>();
  PlayerOptions::SoundFXMutedChanged.Add(this, &FollowSoundFXSettings::Apply);
  PlayerOptions::SoundFXVolumeChanged.Add(this, &FollowSoundFXSettings::Apply);
  Apply();
}

void FollowSoundFXSettings::OnDestroy() {
  PlayerOptions::SoundFXMutedChanged.Remove(this, &FollowSoundFXSettings::Apply);
  PlayerOptions::SoundFXVolumeChanged.Remove(this, &FollowSoundFXSettings::Apply);
}

void FollowSoundFXSettings::Apply() {
  // An object without an audio source is left alone.
  if (!_audi) return;
  _audi->SetVolume(PlayerOptions::SoundFXVolume());
  _audi->SetMute(PlayerOptions::SoundFXMuted());
}

}  // namespace rb
