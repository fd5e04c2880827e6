/*
 * Plays one interface clip and fades it out in a coroutine. PlaySound sets the pitch and volume,
 * starts the source and launches FadeOut, which holds the level, lowers it to zero and stops the
 * source. The fade works on the source's own volume and leaves it at zero, so the volume has to be
 * set again before the next start.
 */
#include "audio/SoundeffectController.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "settings/PlayerOptions.h"

namespace rb {

void SoundeffectController::Awake() {
  audi = GetComponent<AudioSource>();
  if (!audi) return;
  audi->SetPlayOnAwake(false);
  audi->Stop();
  if (uiData) audi->SetClip(uiData->GetClickSound());
  audi->SetLoop(false);
}

void SoundeffectController::Start() {
  PlayerOptions::SoundFXMutedChanged.Add(this, &SoundeffectController::TriggerMute);
  PlayerOptions::SoundFXVolumeChanged.Add(this, &SoundeffectController::ChangeVolume);
  ChangeVolume();
  TriggerMute();  // a panel built after the mute was set stays silent too
}

void SoundeffectController::OnDestroy() {
  PlayerOptions::SoundFXMutedChanged.Remove(this, &SoundeffectController::TriggerMute);
  PlayerOptions::SoundFXVolumeChanged.Remove(this, &SoundeffectController::ChangeVolume);
}

void SoundeffectController::ChangeVolume() {
  if (audi) audi->SetVolume(PlayerOptions::SoundFXVolume());
}

void SoundeffectController::TriggerMute() {
  if (audi) audi->SetMute(PlayerOptions::SoundFXMuted());
}

void SoundeffectController::PlaySound() {
  LogAndPassOn("SoundeffectController.PlaySound", [&] {
    if (!audi) return;
    if (uiData && uiData->GetHasRandomizedSounds()) audi->SetPitch(Random::Range(1.0f, 1.5f));
    // At the player's sound-effect volume: a full-volume start would ignore the setting.
    audi->SetVolume(PlayerOptions::SoundFXVolume());
    audi->Play();
    StartSequence(FadeOut());
  });
}

Sequence SoundeffectController::FadeOut() {
  // Counted down by frame times, one step a frame.
  float hold = Soundlength() - 1.0f;
  // With the default length of 2.0 the hold lasts 1.0 second; a length of 1.0 or less skips it.
  while (hold > 0) {
    co_await NextFrame();
    hold -= Time::DeltaTime();
  }
  // The volume falls by 1.0 per second, so a start at 0.4 is silent after about 0.4 seconds. The
  // max stops a long frame from taking it below zero.
  while (audi && audi->Volume() > 0) {
    audi->SetVolume(std::max(0.0f, audi->Volume() - Time::DeltaTime()));
    co_await NextFrame();
  }
  if (audi) audi->Stop();
  co_await NextFrame();
}

}  // namespace rb
