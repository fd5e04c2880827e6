/*
 * Plays a character's sounds through the one AudioSource on its object, looking each clip up by
 * kind and drawing a new pitch first. Awake fetches the source, Start subscribes to the
 * sound-effect settings and applies their current values, and OnDestroy takes both subscriptions
 * back. A character without a source stays silent, because each use of the source is guarded.
 */
#include "audio/PieceSoundManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "settings/PlayerOptions.h"

namespace rb {

void PieceSoundManager::Awake() {
  _audi = GetComponent<AudioSource>();
  if (_audi) _audi->Stop();
}

void PieceSoundManager::Start() {
  PlayerOptions::SoundFXMutedChanged.Add(this, &PieceSoundManager::TriggerMute);
  PlayerOptions::SoundFXVolumeChanged.Add(this, &PieceSoundManager::ChangeVolume);
  ChangeVolume();
  // Characters are made for every match: they follow a mute set before they existed.
  TriggerMute();
}

void PieceSoundManager::OnDestroy() {
  PlayerOptions::SoundFXMutedChanged.Remove(this, &PieceSoundManager::TriggerMute);
  PlayerOptions::SoundFXVolumeChanged.Remove(this, &PieceSoundManager::ChangeVolume);
}

void PieceSoundManager::ChangeVolume() {
  if (_audi) _audi->SetVolume(PlayerOptions::SoundFXVolume());
}

void PieceSoundManager::TriggerMute() {
  if (_audi) _audi->SetMute(PlayerOptions::SoundFXMuted());
}

// Scans the table from the front and returns a pointer into _sounds, valid until the vector
// changes, or null for a kind without an entry.
const SoundEffect* PieceSoundManager::Find(PieceSounds type) const {
  for (const SoundEffect& s : _sounds)
    if (s.SoundType == type) return &s;
  return nullptr;
}

void PieceSoundManager::RandomizePitch() {
  if (_audi) _audi->SetPitch(Random::Range(1.0f, 1.5f));
}

void PieceSoundManager::PlaySound_Once(PieceSounds soundType) {
  LogAndPassOn("PieceSoundManager.PlaySound_Once", [&] {
    RandomizePitch();
    const SoundEffect* effect = Find(soundType);
    if (_audi && effect && effect->SoundClip) _audi->PlayOneShot(effect->SoundClip);
  });
}

void PieceSoundManager::PlaySound_Loop(PieceSounds soundType) {
  LogAndPassOn("PieceSoundManager.PlaySound_Loop", [&] {
    RandomizePitch();
    const SoundEffect* effect = Find(soundType);
    // Checked before the source's clip is replaced, so a missing entry leaves a running loop in
    // place, apart from its new pitch.
    if (!_audi || !effect || !effect->SoundClip) return;
    _audi->SetClip(effect->SoundClip);
    _audi->SetLoop(true);
    _audi->Play();
  });
}

void PieceSoundManager::StopSound() {
  if (_audi) _audi->SetLoop(false);
}

}  // namespace rb
